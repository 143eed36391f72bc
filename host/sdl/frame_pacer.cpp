// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/frame_pacer.h"

#include <cerrno>
#include <ctime>

#include <algorithm>

namespace gb::host {

// Holds a grid with a period of one second divided by fps, the clamp ruling out a zero divisor.
FramePacer::FramePacer(int fps) : grid_(ns_per_s / std::clamp(fps, 1, 1000)) {}

std::int64_t FramePacer::next_slot(std::int64_t now) {
  grid_.advance(now + grid_.period());
  return grid_.catch_up(now);
}

void FramePacer::sleep_until(std::int64_t deadline_ns) {
  const timespec t{static_cast<time_t>(deadline_ns / ns_per_s),
                   static_cast<long>(deadline_ns % ns_per_s)};
  // The deadline is absolute, so a sleep interrupted by a signal restarts without lengthening the
  // wait.
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

}  // namespace gb::host
