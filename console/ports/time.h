// SPDX-License-Identifier: GPL-2.0-or-later
// The local time of day, as the console's clock reads it.
#pragma once

#include <optional>

namespace gb::ports {

struct TimeOfDay {
  int hours = 0;       // 0..23
  int minutes = 0;     // 0..59
  int seconds = 0;     // 0..59
  int hundredths = 0;  // 0..99, truncated, never rounded up

  bool operator==(const TimeOfDay&) const = default;
};

class TimeSource {
 public:
  virtual ~TimeSource() = default;
  virtual TimeOfDay time_of_day() = 0;
  // A replay may dictate the next reading instead of the time of day: seconds
  // since midnight, already rounded to binary32.  Nothing by default.
  virtual std::optional<float> next_seed() { return std::nullopt; }
};

}  // namespace gb::ports
