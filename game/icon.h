// SPDX-License-Identifier: GPL-2.0-or-later
// The game's icon: a yellow stone, the blue ball and the red paddle's dome on
// the green field, drawn with the console's own circles and fills, so that
// the menu entry and the window show the game's own picture.
#pragma once

#include <cstdint>
#include <vector>

#include "console/screen.h"

namespace gb::game {

// The sizes of the icon that a desktop looks for.
inline constexpr int icon_sizes[] = {16, 32, 48, 64, 128, 256};
// The largest icon drawn directly; larger ones repeat its pixels, as the game
// shows its own pixels larger.
inline constexpr int largest_drawn_icon = 128;

// The scene, size by size pixels, in the top left corner of the drawing page.
// size is 8 to page_height.
void draw_icon(console::Screen& screen, int size);

// The icon of size by size pixels, ColourIndex values row by row.
std::vector<std::uint8_t> icon_pixels(int size);

}  // namespace gb::game
