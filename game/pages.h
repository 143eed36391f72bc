// SPDX-License-Identifier: GPL-2.0-or-later
// The help and about pages: 40-character lines on a black page, shown until
// a key is pressed.
#pragma once

#include "console/console.h"
#include "game/loop.h"
#include "game/state.h"

namespace gb::game {

// Each draws its page, polls one key and shows the page; any key closes it,
// and the menu comes back after one completed play pass.
PassOutcome help_pass(GameState& state, console::Console& console);
PassOutcome about_pass(GameState& state, console::Console& console);

}  // namespace gb::game
