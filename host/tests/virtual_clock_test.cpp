// SPDX-License-Identifier: GPL-2.0-or-later
// Virtual time: the time of day it reads, the ticks it delivers, the seeds.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "host/virtual_clock.h"

namespace gb::host {
namespace {

// Counts ticks; stops its source after `limit` of them.
struct CountingSink final : ports::TickSink {
  ports::TickSource* source = nullptr;
  int limit = -1;
  int ticks = 0;
  void tick() override {
    if (++ticks == limit) source->stop();
  }
};

std::string text(ports::TimeOfDay t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%02d", t.hours, t.minutes, t.seconds, t.hundredths);
  return buf;
}

TEST(VirtualClock, TimeOfDayAdvancesByShownPassesAndTruncates) {
  struct Case {
    ports::TimeOfDay start;
    int fps;
    int frames;
    const char* expected;
  };
  const Case cases[] = {
      {{12, 0, 0, 0}, 60, 0, "12:00:00.00"},
      {{12, 0, 0, 0}, 60, 1, "12:00:00.01"},  // 1.67 hundredths, not rounded up
      {{12, 0, 0, 0}, 60, 3, "12:00:00.05"},
      {{12, 0, 0, 0}, 60, 60 * 61, "12:01:01.00"},
      {{23, 59, 59, 99}, 100, 1, "00:00:00.00"},  // wraps at midnight
      {{23, 59, 59, 99}, 1, 2, "00:00:01.99"},
      {{0, 0, 0, 0}, 1000, 7, "00:00:00.00"},
  };
  for (const auto& c : cases) {
    VirtualClock clock(c.start, c.fps);
    for (int i = 0; i < c.frames; ++i) clock.advance_frame();
    EXPECT_EQ(text(clock.time_of_day()), c.expected) << c.fps << " fps, " << c.frames << " frames";
  }
}

TEST(VirtualClock, TicksFallOnMultiplesOfTheTickPeriod) {
  VirtualClock clock({12, 0, 0, 0}, 60);
  CountingSink sink;
  sink.source = &clock;
  clock.start(sink);
  for (int i = 0; i < 60; ++i) clock.advance_frame();
  EXPECT_EQ(sink.ticks, 582);  // 1193180 / 2048 = 582.6 in one second
  // Started between ticks, the player's first tick is the next multiple.
  VirtualClock late({12, 0, 0, 0}, 60);
  late.advance_frame();  // to 1193180 units; tick 9 was at 1105920, tick 10 is at 1228800
  CountingSink late_sink;
  late.start(late_sink);
  late.advance_frame();  // to 2386360: ticks 10..19
  EXPECT_EQ(late_sink.ticks, 10);
}

// At 60 passes a second a tick (2048 periods of the 1193180 Hz timer) falls
// exactly on a frame's end every 102.4 s: frame 6144 ends with tick 59659,
// which belongs to that pass, not to the next.
TEST(VirtualClock, ATickOnAFramesEndIsDeliveredInThatPass) {
  VirtualClock clock({12, 0, 0, 0}, 60);
  CountingSink sink;
  clock.start(sink);
  struct Case {
    int frames;
    int ticks;
  };
  int shown = 0;
  for (const Case c : {Case{6143, 59649}, Case{6144, 59659}, Case{6145, 59668}, Case{12288, 119318}}) {
    for (; shown < c.frames; ++shown) clock.advance_frame();
    EXPECT_EQ(sink.ticks, c.ticks) << "after " << c.frames << " frames";
  }
}

TEST(VirtualClock, WaitTickAdvancesToTheNextTick) {
  VirtualClock clock({12, 0, 0, 0}, 60);
  clock.wait_tick();  // nothing started: nothing to wait for
  EXPECT_EQ(clock.now_units(), 0u);
  CountingSink sink;
  clock.start(sink);
  clock.wait_tick();
  clock.wait_tick();
  EXPECT_EQ(sink.ticks, 2);
  EXPECT_EQ(clock.now_units(), 2 * 2048 * 60u);
  // Waiting counts as time: the next frame ends 1193180 units later.
  clock.advance_frame();
  EXPECT_EQ(clock.now_units(), 2 * 2048 * 60u + 1193180u);
  EXPECT_EQ(sink.ticks, 2 + 9);
}

TEST(VirtualClock, ASinkThatStopsEndsTheDeliveries) {
  VirtualClock clock({12, 0, 0, 0}, 60);
  CountingSink sink;
  sink.source = &clock;
  sink.limit = 3;
  clock.start(sink);
  clock.advance_frame();
  EXPECT_EQ(sink.ticks, 3);
  clock.advance_frame();
  EXPECT_EQ(sink.ticks, 3);
}

TEST(VirtualClock, SeedsInOrderThenNothing) {
  VirtualClock clock({12, 0, 0, 0}, 60);
  clock.add_seed(43200.5f);
  clock.add_seed(1.25f);
  EXPECT_EQ(clock.next_seed(), 43200.5f);
  EXPECT_EQ(clock.next_seed(), 1.25f);
  EXPECT_EQ(clock.next_seed(), std::nullopt);
}

TEST(VirtualClock, RejectsFpsOutOfRange) {
  EXPECT_THROW(VirtualClock({12, 0, 0, 0}, 0), std::invalid_argument);
  EXPECT_THROW(VirtualClock({12, 0, 0, 0}, 1001), std::invalid_argument);
  EXPECT_NO_THROW(VirtualClock({12, 0, 0, 0}, 1000));
}

TEST(VirtualClock, InstantsBeforeATimeRoundUpAndNeverOverflow) {
  VirtualClock clock({0, 0, 0, 0}, 1000);
  const std::uint64_t second = clock.units_per_second();
  struct Case {
    std::uint64_t time;
    std::uint64_t rate;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {0, 48000, 0},
      {1, 48000, 1},  // sample 0 stands at time 0, before any later time
      {second, 48000, 48000},
      {second + 1, 48000, 48001},
      {second / 3, 1000000, 333334},  // a third of a second in microseconds, rounded up
      // 400 days at 1000 passes a second: time * rate is far beyond 64 bits.
      {400ULL * 86400 * second, 48000, 400ULL * 86400 * 48000},
      {400ULL * 86400 * second, 1000000, 400ULL * 86400 * 1000000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(clock.instants_before(c.time, c.rate), c.expected) << c.time << " at " << c.rate;
}

TEST(VirtualClock, ShownAtIsTheTimeBeforeTheLastShownFrame) {
  VirtualClock clock({12, 0, 0, 0}, 60);
  EXPECT_EQ(clock.shown_at_units(), 0u);
  clock.advance_frame();
  clock.advance_frame();
  EXPECT_EQ(clock.shown_at_units(), VirtualClock::units_per_frame);
  EXPECT_EQ(clock.now_units(), 2 * VirtualClock::units_per_frame);
}

}  // namespace
}  // namespace gb::host
