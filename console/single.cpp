// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/single.h"

#include "console/extended.h"
#include "console/round_step.h"

namespace gb::console {

// The rounding happens in round_single; v_ only keeps its result.
Single::Single(Extended e) : v_(round_single(e).value()) {}

}  // namespace gb::console
