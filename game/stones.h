// SPDX-License-Identifier: GPL-2.0-or-later
// The stone field: 31 yellow discs on a grid of 25 by 12 cells.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "game/state.h"

namespace gb::game {

// Every stone gets a random cell, the column drawn before the row, and stands.
// Cells are not tested for earlier stones: several may share one.
void generate_stones(GameState& state, console::Random& random);

// Draws each standing stone and runs the ball's stone probes against it at
// once, breaking what they hit.  True when the last standing stone broke: the
// cleared-field tune and new_field have run and the pass is cut.
bool stone_pass(GameState& state, console::Console& console);

// Counts stone i off, erases it and plays its cue; when none stands any more,
// plays the cleared-field tune and lays out a new field.  True in that case.
bool break_stone(GameState& state, console::Console& console, std::int16_t i);

}  // namespace gb::game
