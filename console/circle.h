// SPDX-License-Identifier: GPL-2.0-or-later
// Circles, ellipses and arcs by the octant walk.
#pragma once

#include <array>
#include <cstddef>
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

// What becomes of a point of an arc's walk.
enum class ArcPointKind : std::uint8_t { left_out, plotted, low_line, high_line };

// The kept points of an arc, worked out once by the walk and the sine of
// draw_circle, for an arc drawn again and again with one radius and one pair
// of angles at different centres (the paddle's dome): draw gives what
// draw_circle gives at that centre, the clip region and the radius lines
// included.  The radius and the angles are checked when the table is made.
class ArcPoints {
 public:
  ArcPoints(Single radius, const ArcArgs& arc);
  void draw(Screen& screen, Point centre, std::int16_t colour) const;

 private:
  struct KeptPoint {
    std::int16_t dx, dy;
    ArcPointKind kind;
  };
  std::array<KeptPoint, 512> points_{};  // an arc of radius up to about 80
  std::size_t count_ = 0;
};

}  // namespace gb::console
