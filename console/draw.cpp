// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/draw.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/process.h"

namespace gb::console {

namespace {

// The outcode bits, in the order in which clipping moves a point onto an edge.
constexpr int left_of = 1;
constexpr int right_of = 2;
constexpr int above = 4;
constexpr int below = 8;

int outcode(const ClipRegion& clip, int x, int y) {
  return (x < clip.left ? left_of : 0) | (x > clip.right ? right_of : 0) |
         (y < clip.top ? above : 0) | (y > clip.bottom ? below : 0);
}

// A division may give a quotient of at most 15 bits: the dividend may have no
// more than 14 significant bits more than the divisor.
void check_quotient(std::int64_t dividend, std::int64_t divisor) {
  const auto magnitude = [](std::int64_t v) { return static_cast<std::uint64_t>(std::llabs(v)); };
  if (std::bit_width(magnitude(dividend)) > std::bit_width(magnitude(divisor)) + 14) {
    raise_error(ErrorCode::overflow);
  }
}

// rise × run / span rounded to the nearest integer, halves away from zero,
// formed from a truncated quotient and its halved remainder term.
std::int64_t clip_offset(std::int64_t rise, std::int64_t run, std::int64_t span) {
  check_quotient(rise, span);
  const std::int64_t quotient = rise / span;
  const std::int64_t remainder = rise % span;
  const std::int64_t twice_rest = 2 * remainder * run;
  check_quotient(twice_rest, span);
  const std::int64_t rest = twice_rest / span;
  return quotient * run + (rest + (rest > 0) - (rest < 0)) / 2;
}

// End points in 32 bits: a line's ends may lie anywhere in the 16-bit range.
struct Segment {
  int x1, y1, x2, y2;
};

// Cuts the segment to clip_region, moving the outside end onto one edge at a
// time.  False when nothing of it lies inside.  The first end stays first
// unless an exchange left the other end there.
bool clip_segment(const ClipRegion& clip, Segment& s) {
  for (;;) {
    int c1 = outcode(clip, s.x1, s.y1);
    int c2 = outcode(clip, s.x2, s.y2);
    if ((c1 | c2) == 0) return true;
    if ((c1 & c2) != 0) return false;
    if (c1 == 0) {
      std::swap(s.x1, s.x2);
      std::swap(s.y1, s.y2);
      std::swap(c1, c2);
    }
    if ((c1 & (left_of | right_of)) != 0) {
      const int edge = (c1 & left_of) != 0 ? clip.left : clip.right;
      s.y1 += static_cast<int>(clip_offset(s.y2 - s.y1, edge - s.x1, s.x2 - s.x1));
      s.x1 = edge;
    } else {
      const int edge = (c1 & above) != 0 ? clip.top : clip.bottom;
      s.x1 += static_cast<int>(clip_offset(s.x2 - s.x1, edge - s.y1, s.y2 - s.y1));
      s.y1 = edge;
    }
  }
}

// The on/off pattern of a line: rotated left before every pixel, the bit
// leaving the top decides.  It carries over from edge to edge of a box.
class LineStyle {
 public:
  explicit LineStyle(std::int16_t style) : bits_(static_cast<std::uint16_t>(style)) {}
  bool solid() const { return bits_ == 0xFFFF; }
  bool next() {
    const bool on = (bits_ & 0x8000) != 0;
    bits_ = static_cast<std::uint16_t>((bits_ << 1) | (on ? 1 : 0));
    return on;
  }

 private:
  std::uint16_t bits_;
};

void fill_row(DisplayPage& page, int y, int x_from, int x_to, ColourIndex colour) {
  fill_pixels(&page.at(x_from, y), static_cast<std::size_t>(x_to - x_from + 1), colour);
}

void fill_column(DisplayPage& page, int x, int y_from, int y_to, ColourIndex colour) {
  for (int y = y_from; y <= y_to; ++y) page.at(x, y) = colour;
}

// Walks a clipped segment from its left end, changing row (or column) as soon
// as the line has moved a quarter of a pixel: the error term starts at 4a - dx.
// A solid pattern rotates into itself, so a solid walk need not consult it.
template <bool solid>
void walk_line(DisplayPage& page, const Segment& s, ColourIndex colour, LineStyle& style) {
  const bool first_is_left = s.x1 <= s.x2;
  int x = first_is_left ? s.x1 : s.x2;
  int y = first_is_left ? s.y1 : s.y2;
  const int dx = std::abs(s.x2 - s.x1);
  const int dy = first_is_left ? s.y2 - s.y1 : s.y1 - s.y2;
  const int sy = dy >= 0 ? 1 : -1;
  const int a = std::abs(dy);
  const auto plot = [&] {
    if (solid || style.next()) page.at(x, y) = colour;
  };
  if (a < dx) {
    int e = 4 * a - dx;
    for (int i = 0; i <= dx; ++i, ++x) {
      plot();
      if (e >= 0) {
        y += sy;
        e += 4 * (a - dx);
      } else {
        e += 4 * a;
      }
    }
  } else {
    // Steep, 45 degrees and vertical: with dx 0 the error term stays negative
    // and x never moves.
    int e = 4 * dx - a;
    for (int i = 0; i <= a; ++i, y += sy) {
      plot();
      if (e >= 0) {
        ++x;
        e += 4 * (dx - a);
      } else {
        e += 4 * dx;
      }
    }
  }
}

// The ends come by reference: a WebAssembly call takes a structure by value
// as a copy in memory, made with two wide loads of the four ends just stored
// one by one, and the processor stalls on such loads; the menu draws nine
// lines a pass.
void draw_plain(Screen& screen, const Segment& ends, ColourIndex colour, LineStyle& style) {
  Segment s = ends;  // clipping moves the ends
  if (!clip_segment(screen.state().clip_region, s)) return;
  DisplayPage& page = screen.drawing_page();
  if (!style.solid()) {
    walk_line<false>(page, s, colour, style);
  } else if (s.y1 == s.y2) {
    fill_row(page, s.y1, std::min(s.x1, s.x2), std::max(s.x1, s.x2), colour);
  } else if (s.x1 == s.x2) {
    // A solid walk down a column plots every row between the ends, as the
    // box outlines' sides are.
    fill_column(page, s.x1, std::min(s.y1, s.y2), std::max(s.y1, s.y2), colour);
  } else {
    walk_line<true>(page, s, colour, style);
  }
}

// Bottom, top, right, left: the order in which the pattern runs round.
void draw_box_outline(Screen& screen, const Segment& box, ColourIndex colour, LineStyle& style) {
  draw_plain(screen, {box.x1, box.y2, box.x2, box.y2}, colour, style);
  draw_plain(screen, {box.x1, box.y1, box.x2, box.y1}, colour, style);
  draw_plain(screen, {box.x2, box.y1, box.x2, box.y2}, colour, style);
  draw_plain(screen, {box.x1, box.y1, box.x1, box.y2}, colour, style);
}

void draw_filled_box(Screen& screen, const Segment& box, ColourIndex colour) {
  const ClipRegion& clip = screen.state().clip_region;
  int x_from = std::min(box.x1, box.x2);
  int x_to = std::max(box.x1, box.x2);
  int y_from = std::min(box.y1, box.y2);
  int y_to = std::max(box.y1, box.y2);
  if (x_to < clip.left || x_from > clip.right || y_to < clip.top || y_from > clip.bottom) return;
  x_from = std::clamp<int>(x_from, clip.left, clip.right);
  x_to = std::clamp<int>(x_to, clip.left, clip.right);
  y_from = std::clamp<int>(y_from, clip.top, clip.bottom);
  y_to = std::clamp<int>(y_to, clip.top, clip.bottom);
  DisplayPage& page = screen.drawing_page();
  if (x_from == 0 && x_to == page_width - 1) {  // whole rows lie end to end
    std::memset(&page.at(0, y_from), colour, static_cast<std::size_t>(page_width * (y_to - y_from + 1)));
    return;
  }
  for (int y = y_from; y <= y_to; ++y) fill_row(page, y, x_from, x_to, colour);
}

}  // namespace

ColourIndex colour_arg(const ScreenState& state, std::int16_t colour) {
  if (colour == -1) return state.text_colour;
  const auto low = static_cast<ColourIndex>(colour & 0xFF);
  return low > 15 ? ColourIndex{15} : low;
}

void draw_line(Screen& screen, Point from, Point to, std::int16_t colour, std::int16_t form,
               std::int16_t line_style) {
  screen.require_graphics_mode();
  screen.state().last_point = to;
  const ColourIndex drawn = colour_arg(screen.state(), colour);
  const Segment s{from.x, from.y, to.x, to.y};
  LineStyle style(line_style);
  switch (form) {
    case plain_line:
      draw_plain(screen, s, drawn, style);
      break;
    case box_outline:
      draw_box_outline(screen, s, drawn, style);
      break;
    case filled_box:
      draw_filled_box(screen, s, drawn);
      break;
    default:
      raise_error(ErrorCode::illegal_function_call);
  }
}

void draw_solid_line(Screen& screen, Point from, Point to, ColourIndex colour) {
  LineStyle style(solid_style);
  draw_plain(screen, {from.x, from.y, to.x, to.y}, colour, style);
}

std::int16_t read_pixel(const Screen& screen, Single x, Single y) { return read_pixel(screen, at(x, y)); }

std::int16_t read_pixel(const Screen& screen, Point p) {
  screen.require_graphics_mode();
  if (!screen.state().clip_region.contains(p.x, p.y)) return -1;
  return screen.drawing_page().at(p.x, p.y);
}

}  // namespace gb::console
