// SPDX-License-Identifier: GPL-2.0-or-later
// The seed lines of a key script, and a clock that hands them out before it
// reads the time of day: how a replay gives the game the timer readings of
// the game it replays, on the virtual clock or at real speed.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "console/ports/time.h"

namespace gb::host {

// Timer readings (seconds since midnight, as binary32), handed out in order.
class SeedList {
 public:
  void add(float seconds) { seeds_.push_back(seconds); }
  // The next reading, or nothing once all are taken.
  std::optional<float> take() {
    if (next_ == seeds_.size()) return std::nullopt;
    return seeds_[next_++];
  }

 private:
  std::vector<float> seeds_;
  std::size_t next_ = 0;
};

// A real-time replay's clock: the recording's readings first, then the time
// of day of `clock`.
class SeededClock final : public ports::TimeSource {
 public:
  SeededClock(ports::TimeSource& clock, const std::vector<float>& seeds) : clock_(clock) {
    for (const float seed : seeds) seeds_.add(seed);
  }
  ports::TimeOfDay time_of_day() override { return clock_.time_of_day(); }
  std::optional<float> next_seed() override { return seeds_.take(); }

 private:
  ports::TimeSource& clock_;
  SeedList seeds_;
};

}  // namespace gb::host
