// SPDX-License-Identifier: GPL-2.0-or-later
// When the page plays its passes: on a grid of absolute deadlines 1/fps
// apart, each pass at the first animation frame that reaches half a period
// before its deadline, so that displays of 60, 120 or 144 Hz all play fps
// passes a second and waiting never drifts.
#pragma once

#include "host/deadline_grid.h"

namespace gb::host {

class FrameSlots {
 public:
  explicit FrameSlots(int fps) : grid_(1000.0 / fps) {}

  // A pass was shown at `now` (ms): the earliest animation frame time at
  // which the next one may run.
  double next(double now) { return grid_.advance(now) - grid_.period() / 2; }
  // The next pass runs at the animation frame of this time.  More than a
  // period late (a hidden tab, a display slower than fps): a new grid.
  void reached(double frame) { grid_.catch_up(frame); }

 private:
  DeadlineGrid<double> grid_;
};

}  // namespace gb::host
