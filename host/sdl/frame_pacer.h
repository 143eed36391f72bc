// SPDX-License-Identifier: GPL-2.0-or-later
// When the window shows its passes: fps a second, on a grid of deadlines.
#pragma once

#include <cstdint>

#include "host/deadline_grid.h"
#include "host/sdl/monotonic_clock.h"

namespace gb::host {

class FramePacer {
 public:
  // The last stretch before a slot is slept precisely, not spent waiting
  // for events, whose wait is timed in whole milliseconds.
  static constexpr std::int64_t precise_ns = 2 * ns_per_ms;

  // fps is held to 1..1000.
  explicit FramePacer(int fps);

  // The slot of the next shown pass, for one shown at `now`.
  std::int64_t next_slot(std::int64_t now);
  static void sleep_until(std::int64_t deadline_ns);

 private:
  DeadlineGrid<std::int64_t> grid_;
};

}  // namespace gb::host
