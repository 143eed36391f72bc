// SPDX-License-Identifier: GPL-2.0-or-later
// The page's pass pacing against displays of several refresh rates, with
// animation frames simulated at exact times.
#include <gtest/gtest.h>

#include <vector>

#include "host/web/frame_slots.h"

namespace gb::host {
namespace {

// The animation frame times at which passes run for `ms` of a display of
// `hz`, whose frames stop between pause_from and pause_to (a hidden tab).
std::vector<double> played_frames(double hz, double ms, double pause_from = -1, double pause_to = -1) {
  const double refresh = 1000.0 / hz;
  FrameSlots slots(60);
  std::vector<double> played;
  long frame = 0;
  double now = 0;
  for (;;) {
    const double earliest = slots.next(now);
    // The callback asked for now runs at a later frame than the current one.
    long k = frame + 1;
    while (k * refresh < earliest || (k * refresh >= pause_from && k * refresh < pause_to)) ++k;
    frame = k;
    const double time = k * refresh;
    if (time >= ms) return played;
    slots.reached(time);
    played.push_back(time);
    now = time + 1.5;  // the pass's own work
  }
}

struct Display {
  double hz;
  int passes_in_10_s;
};

class Refresh : public testing::TestWithParam<Display> {};

TEST_P(Refresh, PlaysSixtyPassesASecondOrOnePerFrame) {
  const std::vector<double> played = played_frames(GetParam().hz, 10'000);
  EXPECT_NEAR(static_cast<int>(played.size()), GetParam().passes_in_10_s, 1);
  const double refresh = 1000.0 / GetParam().hz;
  for (std::size_t i = 1; i < played.size(); ++i) {
    const double gap = played[i] - played[i - 1];
    // Never two passes in one frame, never a frame more than needed between two.
    ASSERT_GE(gap, refresh - 1e-9) << "pass " << i;
    ASSERT_LE(gap, 1000.0 / 60 + refresh + 1e-9) << "pass " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Displays, Refresh,
                         testing::Values(Display{60, 600}, Display{59.94, 599}, Display{75, 600},
                                         Display{120, 600}, Display{144, 600}, Display{240, 600},
                                         Display{50, 500}, Display{30, 300}));

TEST(FrameSlots, AfterAHiddenTabPlaysOnWithoutABurst) {
  const std::vector<double> played = played_frames(144, 6'000, 2'000, 4'000);
  int after = 0;
  for (const double t : played) after += t >= 4'000 && t < 5'000;
  EXPECT_NEAR(after, 60, 1);
}

}  // namespace
}  // namespace gb::host
