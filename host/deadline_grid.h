// SPDX-License-Identifier: GPL-2.0-or-later
// The deadlines of shown passes: a grid of absolute times one period apart,
// so that waiting for them does not drift.  A pass more than a period late
// (a hidden page, a slow display) starts a new grid rather than a burst of
// passes to catch up.  The window counts in nanoseconds, the page in the
// browser's milliseconds.
#pragma once

namespace gb::host {

template <typename Time>
class DeadlineGrid {
 public:
  explicit DeadlineGrid(Time period) : period_(period) {}

  // The next deadline: one period after the last, or `first` for the first.
  Time advance(Time first) {
    deadline_ = started_ ? deadline_ + period_ : first;
    started_ = true;
    return deadline_;
  }
  // At `now`: more than a period past the deadline starts the grid anew from now.
  Time catch_up(Time now) {
    if (now - deadline_ > period_) deadline_ = now;
    return deadline_;
  }
  Time period() const { return period_; }

 private:
  Time period_;
  Time deadline_{};
  bool started_ = false;
};

}  // namespace gb::host
