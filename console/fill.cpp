// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/fill.h"

#include <optional>

#include "console/draw.h"
#include "console/row_fill.h"

namespace gb::console {

namespace {

// A horizontal stretch of one row without the border colour, as a scan
// found it.
struct Run {
  int start;
  int end;  // inclusive
  bool changed;
  int remaining_span;  // the searched span less the pixels skipped before the run
  int length() const { return end - start + 1; }
};

// One flood_fill: the colours, the page and the queue of pending spans.
//
// A look-back entry for a run that overhangs its span starts at the second
// pixel after the span, the pixel after the span being known to be of the
// border colour on the row looked back at; that holds at the right edge of
// clip_region too, so a region that reaches the edge is painted up to it.
class Fill {
 public:
  Fill(Screen& screen, ColourIndex paint, ColourIndex border)
      : page_(screen.drawing_page()),
        clip_(screen.state().clip_region),
        queue_(screen.fill_queue()),
        paint_(paint),
        border_(border) {}

  void from(Point start) {
    const auto run = right_scan(start.x, start.y, 1);
    if (!run) return;  // the start has the border colour
    const Run left = left_scan(run->start, start.y);
    const auto length = static_cast<std::int16_t>(left.length() + run->length());
    const auto first = static_cast<std::int16_t>(left.start);
    queue_.append({first, start.y, length, false});
    process({first, start.y, length, true});
    while (!queue_.empty()) process(queue_.take());
  }

 private:
  ColourIndex* row(int y) { return &page_.at(0, y); }

  // Paints the pixels from..to unless all of them have the paint colour.
  // Those before the first pixel of another colour have it already.  A run
  // that is all paint is not spread through, so a fill stops at one, as on
  // the PC.
  bool paint_run(ColourIndex* pixels, int from, int to) {
    int x = from;
    while (x <= to && pixels[x] == paint_) ++x;
    if (x > to) return false;
    for (; x <= to; ++x) pixels[x] = paint_;
    return true;
  }

  // Searches the span from x for a pixel not of the border colour, then
  // takes the run from there to the next border pixel or the right edge.
  std::optional<Run> right_scan(int x, int y, int span) {
    ColourIndex* pixels = row(y);
    int moves = 0;
    while (pixels[x] == border_ && x != clip_.right && moves < span - 1) {
      ++x;
      ++moves;
    }
    if (pixels[x] == border_) return std::nullopt;
    int end = x;
    while (end != clip_.right && pixels[end + 1] != border_) ++end;
    return Run{x, end, paint_run(pixels, x, end), span - moves};
  }

  // The part of a run left of its first pixel s; empty when s - 1 is a
  // border pixel or off the clip region.
  Run left_scan(int s, int y) {
    ColourIndex* pixels = row(y);
    if (s - 1 < clip_.left || pixels[s - 1] == border_) return {s, s - 1, false, 0};
    int first = s - 1;
    while (first - 1 >= clip_.left && pixels[first - 1] != border_) --first;
    return {first, s - 1, paint_run(pixels, first, s - 1), 0};
  }

  void append(int x, int y, int length, bool up) {
    queue_.append({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                   static_cast<std::int16_t>(length), up});
  }

  // Looks at the row above or below the entry's span for runs to paint.
  void process(const FillEntry& entry) {
    const int y = entry.up ? entry.y - 1 : entry.y + 1;
    if (y < clip_.top || y > clip_.bottom) return;
    auto run = right_scan(entry.x, y, entry.length);
    if (!run) return;
    const Run left = left_scan(run->start, y);
    if (left.changed && left.length() > 1) append(left.start, y, left.length(), !entry.up);
    if (left.changed || run->changed) append(left.start, y, left.length() + run->length(), entry.up);
    int rest = run->remaining_span - run->length();
    while (rest > 0) {  // the rest of the span, beyond a border pixel
      run = right_scan(run->end + 1, y, rest);
      if (!run) return;
      if (run->changed) append(run->start, y, run->length(), entry.up);
      rest = run->remaining_span - run->length();
    }
    // A run that overhangs the span by two or more pixels: look back at the
    // entry's row beneath the overhang.
    if (rest <= -2) append(entry.x + entry.length + 1, y, -rest - 1, !entry.up);
  }

  DisplayPage& page_;
  const ClipRegion clip_;
  FillQueue& queue_;
  const ColourIndex paint_;
  const ColourIndex border_;
};

}  // namespace

namespace {

enum class RowRuns { allowed, not_allowed };

void fill(Screen& screen, Point start, std::int16_t paint, std::int16_t border, RowRuns row_runs) {
  screen.require_graphics_mode();
  screen.state().last_point = start;
  const ColourIndex paint_colour = colour_arg(screen.state(), paint);
  const ColourIndex border_colour =
      border == -1 ? paint_colour : colour_arg(screen.state(), border);
  screen.fill_queue().make_ready();
  if (!screen.state().clip_region.contains(start.x, start.y)) return;
  // With the paint colour as the border the spans paint the whole region, so
  // a region of one run a row can be painted by its rows; see fill_row_runs.
  if (row_runs == RowRuns::allowed && paint_colour == border_colour &&
      screen.drawing_page().at(start.x, start.y) != border_colour &&
      fill_row_runs(screen, start, paint_colour))
    return;
  Fill(screen, paint_colour, border_colour).from(start);
}

}  // namespace

void flood_fill(Screen& screen, Point start, std::int16_t paint, std::int16_t border) {
  fill(screen, start, paint, border, RowRuns::allowed);
}

void flood_fill_by_spans(Screen& screen, Point start, std::int16_t paint, std::int16_t border) {
  fill(screen, start, paint, border, RowRuns::not_allowed);
}

}  // namespace gb::console
