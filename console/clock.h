// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "console/single.h"

namespace gb::ports {
class TimeSource;
}

namespace gb::console {

class Events;

// Seconds since local midnight from the host's time of day, or the value that
// a replay dictates for this reading.
class Clock {
 public:
  explicit Clock(ports::TimeSource& source, Events* events = nullptr);
  Single timer_seconds();

 private:
  ports::TimeSource& source_;
  Events* events_;
};

}  // namespace gb::console
