// SPDX-License-Identifier: GPL-2.0-or-later
// Flood fill in horizontal runs up to a border colour.
#pragma once

#include <cstdint>

#include "console/screen.h"

namespace gb::console {

// border -1: the border is the paint colour.
void flood_fill(Screen& screen, Point start, std::int16_t paint, std::int16_t border = -1);

// The same fill made by the spans and the queue alone, where flood_fill takes
// the rows of a one-run-a-row region at once (fill_row_runs): what that is
// checked against.
void flood_fill_by_spans(Screen& screen, Point start, std::int16_t paint, std::int16_t border = -1);

}  // namespace gb::console
