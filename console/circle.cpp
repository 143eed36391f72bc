// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/circle.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "console/draw.h"
#include "console/process.h"
#include "console/rounding.h"
#include "console/sine.h"

namespace gb::console {

namespace {

constexpr Single half_root_two = 0.70710677f;
constexpr Single four_over_pi = 1.2732395f;
constexpr Single two_pi = 6.2831855f;
constexpr int default_aspect_factor = 213;  // 5/6, a round shape on the 4:3 screen
constexpr std::uint16_t no_end = 65535;

// How the circle is squeezed: the short semi-axis is f/256 of the radius.
struct Shape {
  int radius;
  int r45;  // one eighth of the circle in arc_position units
  int aspect_factor;
  bool radius_vertical;
  int squeeze(int n) const { return (aspect_factor * n + 128) / 256; }
};

int rounded_radius(Single radius) {
  // A whole radius in range, as the game's are, is itself.
  const float v = radius.value();
  if (v > 0.0f && v <= 32767.0f && v == std::trunc(v)) return static_cast<int>(v);
  const Extended r = radius;
  if (r.negative()) raise_error(ErrorCode::illegal_function_call);  // -0 too
  if (rint(r) > Extended(32767)) raise_error(ErrorCode::overflow);
  return static_cast<int>(to_integer(r));
}

Shape make_shape(Single radius, const std::optional<Single>& aspect) {
  Shape shape{rounded_radius(radius), 0, default_aspect_factor, false};
  shape.r45 = eighth_of_circle(shape.radius);
  if (aspect) {
    // A negative aspect squeezes as much as its magnitude does.
    const Extended a = fabs(Extended(*aspect));
    shape.radius_vertical = a > Extended(1);
    const Extended narrow = shape.radius_vertical ? Extended(1) / a : a;
    shape.aspect_factor = static_cast<int>(to_integer(narrow * 256));
  }
  return shape;
}

// One end of an arc: its place along the circle, and whether a radius line
// joins it to the centre.
struct ArcEnd {
  std::uint16_t position;
  bool radius_line;
};

ArcEnd arc_end(Single angle, const Shape& shape) {
  const Extended signed_angle = angle;
  return {arc_position(fabs(signed_angle), shape.radius, shape.r45), signed_angle < Extended(0)};
}

// Which points of the walk an arc keeps, and its radius lines.
class Arc {
 public:
  Arc(const ArcArgs& args, const Shape& shape) {
    low_ = args.start ? arc_end(*args.start, shape) : ArcEnd{0, false};
    high_ = args.end ? arc_end(*args.end, shape) : ArcEnd{no_end, false};
    if (high_.position < low_.position) {  // through angle 0; each mark stays with its end
      std::swap(low_, high_);
      wrapped_ = true;
    }
    if (low_.position == high_.position && (low_.radius_line || high_.radius_line)) {
      low_.radius_line = high_.radius_line = true;
    }
  }

  // Whether the point at p is set, starts a radius line, or is left out.
  ArcPointKind kind_of(std::uint16_t p) const {
    if (p == low_.position) return low_.radius_line ? ArcPointKind::low_line : ArcPointKind::plotted;
    if (p == high_.position) return high_.radius_line ? ArcPointKind::high_line : ArcPointKind::plotted;
    if ((p > low_.position && p < high_.position) != wrapped_) return ArcPointKind::plotted;
    return ArcPointKind::left_out;
  }

 private:
  ArcEnd low_{};
  ArcEnd high_{};
  bool wrapped_ = false;
};

// Sets a kept point within the clip region, or draws its end's radius line,
// which only the first such point of that end draws.
class ArcDrawing {
 public:
  ArcDrawing(Screen& screen, Point centre, ColourIndex colour)
      : screen_(screen), centre_(centre), colour_(colour) {}

  void keep(Point point, ArcPointKind kind) {
    switch (kind) {
      case ArcPointKind::left_out:
        return;
      case ArcPointKind::plotted:
        screen_.drawing_page().at(point.x, point.y) = colour_;
        return;
      case ArcPointKind::low_line:
        return radius_line(point, low_line_drawn_);
      case ArcPointKind::high_line:
        return radius_line(point, high_line_drawn_);
    }
  }

 private:
  void radius_line(Point point, bool& drawn) {
    if (drawn) return;
    drawn = true;
    draw_solid_line(screen_, point, centre_, colour_);
  }

  Screen& screen_;
  const Point centre_;
  const ColourIndex colour_;
  bool low_line_drawn_ = false;
  bool high_line_drawn_ = false;
};

// What every draw_circle checks and sets before it walks.
ColourIndex begin_circle(Screen& screen, Point centre, std::int16_t colour) {
  screen.require_graphics_mode();
  screen.state().last_point = centre;
  if (colour < -1) raise_error(ErrorCode::illegal_function_call);
  return colour_arg(screen.state(), colour);
}

// One eighth of the circle by integer steps, each step mirrored into eight
// points; the handler gets each point's offset and its arc_position.
template <typename Handler>
void walk_octant(const Shape& shape, Handler&& handle) {
  const int r45 = shape.r45;
  int u = shape.radius;
  int v = 0;
  int d = 1 - shape.radius;
  for (;;) {
    // The squeezed axis: y when the radius is horizontal, x when vertical.
    const int xu = shape.radius_vertical ? shape.squeeze(u) : u;
    const int xv = shape.radius_vertical ? shape.squeeze(v) : v;
    const int yu = shape.radius_vertical ? u : shape.squeeze(u);
    const int yv = shape.radius_vertical ? v : shape.squeeze(v);
    handle(xu, -yv, v);
    handle(-xv, -yu, 2 * r45 + v);
    handle(-xu, yv, 4 * r45 + v);
    handle(xv, yu, 6 * r45 + v);
    handle(xv, -yu, 2 * r45 - v);
    handle(-xu, -yv, 4 * r45 - v);
    handle(-xv, yu, 6 * r45 - v);
    handle(xu, yv, 8 * r45 - v);
    if (v >= u) return;
    if (d >= 0) {
      d += -2 * u + 2;
      --u;
    }
    d += 2 * v + 3;
    ++v;
  }
}

int product_eighth(int radius) { return static_cast<int>(to_integer(Extended(radius) * half_root_two)); }

// The game's circles are a few pixels across and drawn many times a pass:
// the radii up to this have their eighth worked out once, by the same product.
constexpr int tabled_radii = 256;

}  // namespace

int eighth_of_circle(int radius) {
  static const std::array<int, tabled_radii> eighths = [] {
    std::array<int, tabled_radii> table{};
    for (int r = 0; r < tabled_radii; ++r) table[static_cast<std::size_t>(r)] = product_eighth(r);
    return table;
  }();
  if (radius >= 0 && radius < tabled_radii) return eighths[static_cast<std::size_t>(radius)];
  return product_eighth(radius);
}

std::uint16_t arc_position(Single angle, int radius, int r45) {
  const Extended t = angle;
  if (t > Extended(two_pi)) raise_error(ErrorCode::illegal_function_call);
  const int n = static_cast<int>(to_integer(t * four_over_pi, Rounding::toward_zero));
  const int q = (n + 1) / 2;
  const Extended along = quarter_sine(angle, q) * Extended(radius);
  const Extended base = Extended(2 * q * r45);
  const Extended position = n % 2 == 0 ? base + along : base - along;
  return static_cast<std::uint16_t>(to_integer(position));
}

void draw_circle(Screen& screen, Point centre, Single radius, std::int16_t colour,
                 const ArcArgs& arc) {
  const ColourIndex drawn = begin_circle(screen, centre, colour);
  const Shape shape = make_shape(radius, arc.aspect);
  const ClipRegion clip = screen.state().clip_region;
  DisplayPage& page = screen.drawing_page();
  if (!arc.start && !arc.end) {
    // No point of the walk lies further from the centre than the radius.
    const int reach = shape.radius;
    if (clip.contains(centre.x - reach, centre.y - reach) &&
        clip.contains(centre.x + reach, centre.y + reach)) {
      walk_octant(shape, [&](int dx, int dy, int) { page.at(centre.x + dx, centre.y + dy) = drawn; });
      return;
    }
    walk_octant(shape, [&](int dx, int dy, int) {
      const int x = centre.x + dx;
      const int y = centre.y + dy;
      if (clip.contains(x, y)) page.at(x, y) = drawn;
    });
    return;
  }
  const Arc kept(arc, shape);
  ArcDrawing drawing(screen, centre, drawn);
  walk_octant(shape, [&](int dx, int dy, int position) {
    const int x = centre.x + dx;
    const int y = centre.y + dy;
    if (!clip.contains(x, y)) return;
    drawing.keep({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)},
                 kept.kind_of(static_cast<std::uint16_t>(position)));
  });
}

ArcPoints::ArcPoints(Single radius, const ArcArgs& arc) {
  const Shape shape = make_shape(radius, arc.aspect);
  const Arc kept(arc, shape);
  walk_octant(shape, [&](int dx, int dy, int position) {
    const ArcPointKind kind = kept.kind_of(static_cast<std::uint16_t>(position));
    if (kind == ArcPointKind::left_out) return;
    if (count_ == points_.size()) throw std::length_error("too many points for an ArcPoints table");
    points_[count_++] = {static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy), kind};
  });
}

void ArcPoints::draw(Screen& screen, Point centre, std::int16_t colour) const {
  const ColourIndex drawn = begin_circle(screen, centre, colour);
  const ClipRegion clip = screen.state().clip_region;
  ArcDrawing drawing(screen, centre, drawn);
  for (std::size_t i = 0; i < count_; ++i) {
    const KeptPoint& p = points_[i];
    const int x = centre.x + p.dx;
    const int y = centre.y + p.dy;
    if (clip.contains(x, y)) drawing.keep({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}, p.kind);
  }
}

}  // namespace gb::console
