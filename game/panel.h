// SPDX-License-Identifier: GPL-2.0-or-later
// The status panel at the right edge, and the loss of a ball.
#pragma once

#include "console/console.h"
#include "game/state.h"

namespace gb::game {

// The spare balls as icons, the score and the stones left.
void draw_panel(const GameState& state, console::Screen& screen);

// A ball counts as lost 100 pixels below the page.  True when it was: the
// pass then shows its picture and skips the switch to the menu.
bool check_ball_loss(GameState& state, console::Sound& sound);

// Resets the ball, counts it off, ends the game at the last one and sounds
// the rising sweep, which waits on the sound queue for most of its length.
void lose_ball(GameState& state, console::Sound& sound);

}  // namespace gb::game
