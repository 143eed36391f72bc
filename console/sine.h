// SPDX-License-Identifier: GPL-2.0-or-later
// The sine of an arc angle, worked out in integers so that every processor
// places an arc's ends on the same points.
#pragma once

#include "console/extended.h"

namespace gb::console {

// |sin(angle - quarters x pi/2)| for an angle 0..2 pi and 0..4 quarter turns,
// which is |sin angle| for an even count and |cos angle| for an odd one.  The
// reduced angle is formed to 2^-123 and its sine to 2^-125, both far below the
// extended value's last place.
Extended quarter_sine(Single angle, int quarters);

}  // namespace gb::console
