// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker as an audio voice: the square wave of the timer's speaker
// channel, rendered band-limited at the device's sample rate.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

#include "console/ports/speaker.h"
#include "host/speaker_response.h"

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

}  // namespace gb::host
