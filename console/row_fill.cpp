// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/row_fill.h"

#include <array>

namespace gb::console {

namespace {

struct RowRun {
  int left;
  int right;  // inclusive
};

enum class Step { region_ended, next_run, not_a_stack };

// The rows of the region, looked at outward from the start's row, up and then
// down.  Every run taken is maximal: its neighbours on its row are of the
// colour or off the clip region.
class RowStack {
 public:
  RowStack(Screen& screen, ColourIndex colour)
      : page_(screen.drawing_page()), clip_(screen.state().clip_region), colour_(colour) {}

  RowRun run_through(int x, int y) const {
    const ColourIndex* pixels = row(y);
    RowRun run{x, x};
    widen(pixels, run);
    return run;
  }

  // The run of row y that the run of the row before it (`from`, on row
  // from_y) reaches.  The region is still a stack when the pixels of row y
  // above or below `from` that are not of the colour form one stretch, and
  // that stretch, widened to a whole run, meets only pixels of the colour on
  // row from_y beyond `from`.  Then no pixel of the region is left out of
  // the runs taken, and the region is exactly their stack.
  Step next(const RowRun& from, int from_y, int y, RowRun& run) const {
    const ColourIndex* pixels = row(y);
    int x = from.left;
    while (x <= from.right && pixels[x] == colour_) ++x;
    if (x > from.right) return Step::region_ended;
    run = {x, x};
    while (run.right < from.right && pixels[run.right + 1] != colour_) ++run.right;
    for (int rest = run.right + 1; rest <= from.right; ++rest)
      if (pixels[rest] != colour_) return Step::not_a_stack;
    if (run.left == from.left || run.right == from.right) widen(pixels, run);
    // Beside `from` on its own row lie pixels of the colour (it is maximal);
    // beyond them, beneath the widened run, must lie only more of them.
    const ColourIndex* before = row(from_y);
    for (int i = run.left; i < from.left - 1; ++i)
      if (before[i] != colour_) return Step::not_a_stack;
    for (int i = from.right + 2; i <= run.right; ++i)
      if (before[i] != colour_) return Step::not_a_stack;
    return Step::next_run;
  }

  void paint(int y, const RowRun& run) {
    fill_pixels(row(y) + run.left, static_cast<std::size_t>(run.right - run.left + 1), colour_);
  }

  const ClipRegion& clip() const { return clip_; }

 private:
  ColourIndex* row(int y) const { return &page_.at(0, y); }

  void widen(const ColourIndex* pixels, RowRun& run) const {
    while (run.left > clip_.left && pixels[run.left - 1] != colour_) --run.left;
    while (run.right < clip_.right && pixels[run.right + 1] != colour_) ++run.right;
  }

  DisplayPage& page_;
  const ClipRegion clip_;
  const ColourIndex colour_;
};

}  // namespace

bool fill_row_runs(Screen& screen, Point start, ColourIndex colour) {
  RowStack stack(screen, colour);
  std::array<RowRun, page_height> runs;  // by row
  runs[start.y] = stack.run_through(start.x, start.y);
  int top = start.y;
  int bottom = start.y;
  for (; top > stack.clip().top; --top) {
    const Step step = stack.next(runs[top], top, top - 1, runs[top - 1]);
    if (step == Step::not_a_stack) return false;
    if (step == Step::region_ended) break;
  }
  for (; bottom < stack.clip().bottom; ++bottom) {
    const Step step = stack.next(runs[bottom], bottom, bottom + 1, runs[bottom + 1]);
    if (step == Step::not_a_stack) return false;
    if (step == Step::region_ended) break;
  }
  const auto run_count = static_cast<std::size_t>(bottom - top + 1);
  if (screen.fill_queue().capacity() < 1 + 3 * run_count) return false;
  for (int y = top; y <= bottom; ++y) stack.paint(y, runs[y]);
  return true;
}

}  // namespace gb::console
