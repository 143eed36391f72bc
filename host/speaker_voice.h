// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker as an audio voice: the square wave of the timer's speaker
// channel, rendered band-limited at the device's sample rate.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "console/ports/speaker.h"
#include "host/speaker_response.h"
#include "host/tick_sources.h"

namespace gb::host {

// The speaker channel in square-wave mode: after the gate opens the output is
// held high until a divisor is loaded; then it toggles every half period
// (an odd divisor is high for one timer cycle longer than low), and a newly
// loaded divisor takes over at the end of the current half period, as on the
// timer chip.  Each transition is placed at its exact time with a band-limited
// step, so high notes do not alias; a wave whose fundamental lies above half
// the sample rate is heard as its mean, which is how the 66 kHz wave of rests
// and gaps becomes silence.  A one-pole high-pass removes what DC is left
// (the mean of an odd divisor's wave, the held output before the first note).
class SpeakerVoice final : public ports::Speaker {
 public:
  static constexpr int step_half_width = 16;  // samples on each side of a transition

  // The largest sample of the band-limited wave whose square swings
  // between -1 and +1, over every tone from 37 Hz to the highest: a note
  // whose harmonics all lie above the band is its fundamental alone, 4/pi of
  // the square; the step's ringing and the DC filter's droop on the lowest
  // tones add to that.  Measured on rendered samples at 44.1 and 48 kHz
  // (1.338 at most), with a little to spare.
  static constexpr double band_limited_peak = 1.35;
  // The same through the pc speaker: its edges ring, and the click of the
  // gate opening before a low note's first half period rings highest.
  // Measured the same way (2.624 at most, near 235 Hz).
  static constexpr double pc_speaker_peak = 2.65;

  // The level of the square wave that makes `volume` (0..1) the peak level.
  static double square_level(float volume, SpeakerModel model = SpeakerModel::clean);

  SpeakerVoice(int sample_rate, float volume, SpeakerModel model = SpeakerModel::clean);

  // May be called from any thread; takes effect at the next rendered sample.
  void gate(bool on) override;
  void load_divisor(std::uint16_t divisor) override;

  // On the audio thread.
  void render(float* out, int frames);

 private:
  struct Command {
    bool gate_changed = false;
    bool gate_on = false;
    bool divisor_loaded = false;
    std::uint32_t divisor = 0;
  };

  void apply(const Command& command);
  void run_wave_to(std::int64_t time);
  void toggle(std::int64_t at);
  void set_naive(double value, std::int64_t at);
  void add_step(double amplitude, std::int64_t at);
  std::int64_t half_period(std::uint32_t divisor, bool high) const;
  bool above_hearing(std::uint32_t divisor) const;
  double naive_value() const;

  const int sample_rate_;
  const double level_;  // of the square wave, so that no sample goes beyond the volume
  std::optional<PcSpeakerResponse> response_;
  const std::int64_t sample_units_;  // one sample in time units (1/(2 * rate * 1193180) s)
  const double high_pass_pole_;

  std::mutex command_mutex_;
  Command pending_;

  // The speaker channel, on the audio thread only.
  bool gated_ = false;
  bool counting_ = false;  // a divisor is loaded and the wave runs
  bool high_ = false;
  std::uint32_t divisor_ = 0;
  std::uint32_t reload_ = 0;  // a divisor waiting for the end of the half period; 0 none
  std::int64_t next_toggle_ = 0;
  double naive_ = 0.0;

  // The band-limited output: residues of recent steps and the delayed naive wave.
  static constexpr int ring_size = 4 * step_half_width;
  std::array<double, ring_size> residue_{};
  std::array<double, ring_size> delayed_{};
  std::int64_t sample_ = 0;  // index of the sample being made
  double high_pass_in_ = 0.0;
  double high_pass_out_ = 0.0;
};

// Where the player's ticks fall in the output's samples: exactly 1193180/2048
// ticks per second of samples, each one between the samples where it falls,
// so a divisor change sounds from that sample on.
class SampleClock {
 public:
  // Time in units of 1/(1193180 * rate) s: one sample is 1193180 units.
  static constexpr std::uint64_t sample_units = ports::timer_clock_hz;

  explicit SampleClock(int sample_rate);

  // Renders the voice, calling tick() at each tick on the way.
  template <class Tick>
  void render(SpeakerVoice& voice, float* out, int frames, Tick tick) {
    while (frames > 0) {
      const int n = frames_to_tick(frames);
      voice.render(out, n);
      out += n;
      frames -= n;
      if (advance(n)) tick();
    }
  }
  // From the end of the samples rendered so far to the next tick, in units.
  std::uint64_t units_to_tick() const { return tick_period_ - since_tick_; }

 private:
  // How many of these frames come before the next tick, at the most.
  int frames_to_tick(int frames) const;
  // True when a tick falls at the end of these frames.
  bool advance(int frames);

  const std::uint64_t tick_period_;  // 2048 * rate, in units
  std::uint64_t since_tick_ = 0;     // time since the last tick, in units
};

// The audio device's sample clock as the player's tick, delivered from the
// device's thread.
//
// The player's time never stops: given a stall limit, a timer thread stands
// in while the player runs and the device has taken no samples for that long
// (a suspended sound server, a headset unplugged).  It goes on from the tick
// that the samples would have made next, catching up at once on the ticks
// of the stall limit, and gives the ticks back as soon as samples flow again.
class SampleTicks final : public GatedTicks {
 public:
  // A stall limit of 0: only samples make ticks, and there is no thread.
  explicit SampleTicks(int sample_rate, std::chrono::nanoseconds stall_limit = {});
  ~SampleTicks() override;
  SampleTicks(const SampleTicks&) = delete;
  SampleTicks& operator=(const SampleTicks&) = delete;

  // On the audio thread: renders the voice, delivering ticks as they fall.
  void render(SpeakerVoice& voice, float* out, int frames);
  // The device is closing: nobody waits for ticks any more.
  void close() { gate_.close(); }

 private:
  using Clock = std::chrono::steady_clock;
  void stand_in();
  std::chrono::nanoseconds units_to_time(std::uint64_t units) const;

  const int sample_rate_;
  const std::chrono::nanoseconds stall_limit_;
  // One clock delivers at a time: the samples, or the stand-in while they stall.
  std::mutex clock_mutex_;
  SampleClock clock_;
  std::uint64_t renders_ = 0;
  Clock::time_point next_tick_due_{};   // in real time, as the last render left it
  bool standing_in_ = false;
  std::thread stand_in_thread_;
};

}  // namespace gb::host
