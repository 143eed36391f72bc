// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "console/ports/speaker.h"
#include "host/speaker_voice.h"

namespace gb::host {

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

}  // namespace gb::host
