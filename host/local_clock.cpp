// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/local_clock.h"

#include <ctime>

namespace gb::host {

// Turns the system clock into local time of day; tzset runs first because localtime_r need not
// load the zone itself.
LocalClock::LocalClock() { ::tzset(); }

ports::TimeOfDay LocalClock::time_of_day() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  if (::localtime_r(&now.tv_sec, &local) == nullptr) return ports::TimeOfDay{};  // only for an absurd clock
  // For example, 999,999,999 ns gives 99 hundredths.
  return ports::TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                   static_cast<int>(now.tv_nsec / 10'000'000)};
}

}  // namespace gb::host
