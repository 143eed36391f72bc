// SPDX-License-Identifier: GPL-2.0-or-later
// Circles, ellipses and arcs by the octant walk.
#pragma once

#include <cstdint>
#include <optional>

#include "console/screen.h"

namespace gb::console {

// Angles in radians (negative: a radius line at that end) and the aspect;
// each may be left out on its own.
struct ArcArgs {
  std::optional<Single> start;
  std::optional<Single> end;
  std::optional<Single> aspect;
};

// r45: the radius times the square root of one half, rounded; one eighth of
// the circle in steps of the walk.
int eighth_of_circle(int radius);

// Where an angle of 0..2 pi lies along the circle, counterclockwise from angle
// 0 in steps of the walk; "Illegal function call" beyond 2 pi.
std::uint16_t arc_position(Single angle, int radius, int r45);

void draw_circle(Screen& screen, Point centre, Single radius, std::int16_t colour,
                 const ArcArgs& arc = {});

}  // namespace gb::console
