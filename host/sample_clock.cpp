// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sample_clock.h"

namespace gb::host {

SampleClock::SampleClock(int sample_rate)
    : tick_period_(std::uint64_t{ports::cycles_per_player_tick} * static_cast<std::uint64_t>(sample_rate)) {}

int SampleClock::frames_to_tick(int frames) const {
  const std::uint64_t to_tick = (units_to_tick() + sample_units - 1) / sample_units;
  return static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(frames), to_tick));
}

bool SampleClock::advance(int frames) {
  since_tick_ += static_cast<std::uint64_t>(frames) * sample_units;
  if (since_tick_ < tick_period_) return false;
  // Takes off one period only, so frames must not exceed what frames_to_tick gave.
  since_tick_ -= tick_period_;
  return true;
}

}  // namespace gb::host
