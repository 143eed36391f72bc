// SPDX-License-Identifier: GPL-2.0-or-later
// Flood fill in horizontal runs up to a border colour.
#pragma once

#include <cstdint>

#include "console/screen.h"

namespace gb::console {

// border -1: the border is the paint colour.
void flood_fill(Screen& screen, Point start, std::int16_t paint, std::int16_t border = -1);

}  // namespace gb::console
