// SPDX-License-Identifier: GPL-2.0-or-later
// The main menu, drawn over the playfield of the last play pass.
#pragma once

#include "console/console.h"
#include "game/loop.h"
#include "game/state.h"

namespace gb::game {

// A pass with game_mode 2: the help or about page while one is open,
// otherwise the menu with one key.  Esc and NEW GAME end it without the page
// copy; QUIT comes back as PassEnd::quit.
PassOutcome menu_pass(GameState& state, console::Console& console);

// The raised box and the four entries, in the text colour last set.
void draw_menu(console::Screen& screen);

// A disc of a new random colour at the left end of the chosen entry.
void draw_marker(GameState& state, console::Console& console);

}  // namespace gb::game
