// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "console/single.h"

namespace gb::console {

// The pseudo-random generator: a 24-bit linear congruential state.
class Random {
 public:
  static constexpr std::uint32_t start_state = 0x050000;

  Single random_unit();
  void seed_random(double d);

  std::uint32_t state() const { return state_; }
  void set_state(std::uint32_t s) { state_ = s & 0xFFFFFF; }

 private:
  std::uint32_t state_ = start_state;
};

}  // namespace gb::console
