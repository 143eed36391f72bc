// SPDX-License-Identifier: GPL-2.0-or-later
// The paddle: the arrow keys move it in steps of 8 within its area.
#pragma once

#include "console/console.h"
#include "game/state.h"

namespace gb::game {

// One poll_key per play pass; the arrows move the paddle, Esc opens the menu
// from the next pass.  Every other key, none included, does nothing.
void read_keys(GameState& state, console::Keyboard& keyboard);

// Takes back the one step that crossed a limit: the bar stays within x 2 to
// 250 and y 126 to 190.
void clamp_paddle(GameState& state);

// The red bar and its dome, outlined in light red; only the red counts for
// the ball.
void draw_paddle(const GameState& state, console::Screen& screen);

}  // namespace gb::game
