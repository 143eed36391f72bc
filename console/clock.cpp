// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/clock.h"

#include "console/events.h"
#include "console/extended.h"
#include "console/ports/time.h"

namespace gb::console {

// Turns a dictated seed, or failing that the time of day, into seconds and reports either to the
// observer, if any.
Clock::Clock(ports::TimeSource& source, Events* events) : source_(source), events_(events) {}

Single Clock::timer_seconds() {
  Single value;
  if (const auto seed = source_.next_seed()) {
    value = Single(*seed);
  } else {
    const ports::TimeOfDay t = source_.time_of_day();
    // Whole hundredths come first, leaving one division at the end: 1:02:03.04 gives 372304, then
    // 3723.04.
    const Extended hundredths =
        ((Extended(t.hours) * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
    value = hundredths / 100;
  }
  if (events_ != nullptr) events_->seed_read(value);
  return value;
}

}  // namespace gb::console
