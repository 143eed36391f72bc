// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/random.h"

#include "console/library_gaps.h"

namespace gb::console {

Single Random::random_unit() {
  state_ = (state_ * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
  // The state is at most FFFFFF hex, so the result can be 0 but stays below 1.
  return Single(static_cast<float>(state_) / 16777216.0f);  // exact: a multiple of 2^-24
}

void Random::seed_random(double d) {
  const auto bits = bit_cast<std::uint64_t>(d);
  const auto hi = static_cast<std::uint32_t>(bits >> 48) & 0xFFFFu;
  const auto mid = static_cast<std::uint32_t>(bits >> 32) & 0xFFFFu;
  // The lower 32 bits of the double are ignored; bits 8 to 23 are replaced.
  state_ = ((hi ^ mid) << 8) | (state_ & 0xFFu);
}

}  // namespace gb::console
