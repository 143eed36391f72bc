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

void draw_circle(Screen& screen, Point centre, Single radius, std::int16_t colour,
                 const ArcArgs& arc = {});

}  // namespace gb::console
