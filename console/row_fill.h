// SPDX-License-Identifier: GPL-2.0-or-later
// The fill of a region that is one run on each of its rows, as the game's
// stones, ball, ball icons and paddle dome are: found row by row from the
// start, without the queue of pending spans.
#pragma once

#include "console/screen.h"

namespace gb::console {

// Paints the region of pixels not of `colour` around `start` (4-connected,
// within the clip region) in `colour`, and returns true, when that region
// is a stack of single runs; otherwise paints nothing and returns false.
// The start lies in the clip region and is not of `colour`.
//
// Where it paints, the pixels are those that flood_fill's runs give with the
// border colour the paint colour: that fill paints exactly the 4-connected
// region then, and the queue it would need is checked to fit (a stack of n
// runs queues at most 1 + 3n entries, three for each run it paints and one
// for the start), so that no "Out of memory" is lost either.
bool fill_row_runs(Screen& screen, Point start, ColourIndex colour);

}  // namespace gb::console
