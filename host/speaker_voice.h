// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker as an audio voice: the square wave of the timer's speaker
// channel, rendered band-limited at the device's sample rate.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "console/ports/sound.h"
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

  SpeakerVoice(int sample_rate, float gain);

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
  const float gain_;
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

 private:
  // How many of these frames come before the next tick, at the most.
  int frames_to_tick(int frames) const;
  // True when a tick falls at the end of these frames.
  bool advance(int frames);

  const std::uint64_t tick_period_;  // 2048 * rate, in units of 1/(1193180 * rate) s
  std::uint64_t since_tick_ = 0;     // time since the last tick, same units
};

// The audio device's sample clock as the player's tick, delivered from the
// device's thread.
class SampleTicks final : public ports::TickSource {
 public:
  explicit SampleTicks(int sample_rate) : clock_(sample_rate) {}

  void start(ports::TickSink& sink) override { gate_.start(sink); }
  void stop() override { gate_.stop(); }
  void wait_tick() override { gate_.wait_tick(); }

  // On the audio thread: renders the voice, delivering ticks as they fall.
  void render(SpeakerVoice& voice, float* out, int frames) {
    clock_.render(voice, out, frames, [this] { gate_.deliver(); });
  }
  // The device is closing: nobody waits for ticks any more.
  void close() { gate_.close(); }

 private:
  SampleClock clock_;
  TickGate gate_;
};

}  // namespace gb::host
