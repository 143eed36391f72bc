// SPDX-License-Identifier: GPL-2.0-or-later
// The window's clock: CLOCK_MONOTONIC in nanoseconds, which no change of the
// time of day moves.
#pragma once

#include <time.h>

#include <cstdint>

namespace gb::host {

inline constexpr std::int64_t ns_per_ms = 1'000'000;
inline constexpr std::int64_t ns_per_s = 1'000'000'000;

inline std::int64_t now_ns() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * ns_per_s + t.tv_nsec;
}

}  // namespace gb::host
