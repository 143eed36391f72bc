// SPDX-License-Identifier: GPL-2.0-or-later
// The machine's local time of day, for the clock that seeds the game.
#pragma once

#include "console/ports/time.h"

namespace gb::host {

class LocalClock final : public ports::TimeSource {
 public:
  // Reads the time zone once here, not at the first reading in the game.
  LocalClock();
  // Hundredths are truncated, never rounded up, so 23:59:59.999 stays in the
  // day.
  ports::TimeOfDay time_of_day() override;
};

}  // namespace gb::host
