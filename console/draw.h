// SPDX-License-Identifier: GPL-2.0-or-later
// Lines, boxes and pixel reads on the drawing page, clipped to clip_region.
#pragma once

#include <cstdint>

#include "console/screen.h"

namespace gb::console {

// The forms of draw_line.
inline constexpr std::int16_t plain_line = 0;
inline constexpr std::int16_t box_outline = 1;
inline constexpr std::int16_t filled_box = 2;
inline constexpr std::int16_t solid_style = -1;

// A colour argument to the ColourIndex drawn with: -1 is text_colour.
ColourIndex colour_arg(const ScreenState& state, std::int16_t colour);

void draw_line(Screen& screen, Point from, Point to, std::int16_t colour, std::int16_t form,
               std::int16_t line_style = solid_style);
// The pixel's ColourIndex on the drawing page, -1 outside clip_region.
std::int16_t read_pixel(const Screen& screen, Single x, Single y);
// The same at a point already rounded to the pixel grid.
std::int16_t read_pixel(const Screen& screen, Point p);

// A solid plain line in a ColourIndex, clipped and walked as draw_line does,
// without its checks and without touching last_point: the radius lines of
// draw_circle.
void draw_solid_line(Screen& screen, Point from, Point to, ColourIndex colour);

}  // namespace gb::console
