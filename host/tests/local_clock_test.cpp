// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "host/local_clock.h"

namespace gb::host {
namespace {

int seconds_of_day(int hours, int minutes, int seconds) { return (hours * 60 + minutes) * 60 + seconds; }

// In a zone five and a half hours east of UTC the reading is local time, not
// UTC, and lies between two readings of the system clock.
TEST(LocalClock, ReadsLocalTimeOfDay) {
  const char* saved = std::getenv("TZ");
  const std::string saved_zone = saved ? saved : "";
  setenv("TZ", "IST-05:30", 1);
  LocalClock clock;
  // The clock the reading comes from: time() may read a coarser copy of it
  // that is a tick behind, and so a second behind just after one begins.
  const auto system_seconds = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
  };
  const std::time_t before = system_seconds();
  const ports::TimeOfDay now = clock.time_of_day();
  const std::time_t after = system_seconds();
  if (saved) {
    setenv("TZ", saved_zone.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();

  const auto local_seconds = [](std::time_t t) {
    return static_cast<int>((t + 5 * 3600 + 30 * 60) % 86400);
  };
  const int reading = seconds_of_day(now.hours, now.minutes, now.seconds);
  const int first = local_seconds(before);
  const int last = local_seconds(after);
  EXPECT_TRUE(first <= last ? reading >= first && reading <= last : reading >= first || reading <= last)
      << reading << " not in " << first << ".." << last;
  EXPECT_GE(now.hundredths, 0);
  EXPECT_LE(now.hundredths, 99);
}

}  // namespace
}  // namespace gb::host
