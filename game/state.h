// SPDX-License-Identifier: GPL-2.0-or-later
// Every game variable, owned by the frame loop and handed to every step.
#pragma once

#include "console/keyboard.h"
#include "console/extended.h"
#include "console/int_array.h"

namespace gb::game {

using console::IntArray;
using console::KeyString;
using console::Single;

// Flags take the values 1 and 2; game_mode means play for any value but 2.
// Everything is zero until start_program runs.
struct GameState {
  Single game_mode;
  Single menu_pending;
  Single menu_choice;
  Single help_open;
  Single about_open;
  KeyString menu_key;
  Single marker_colour;
  Single last_stone;
  Single score;
  Single balls;
  Single stones_left;
  Single step_bonus;
  Single ball_x;
  Single ball_y;
  Single ball_dir_x;
  Single ball_dir_y;
  Single ball_step_x;
  Single ball_step_y;
  Single hit_offset;
  Single paddle_x;
  Single paddle_y;
  KeyString last_key;
  IntArray stone_col;
  IntArray stone_row;
  IntArray stone_state;
};

}  // namespace gb::game
