// SPDX-License-Identifier: GPL-2.0-or-later
// Ticks from a thread of their own: the timer thread, and the hand-over that
// the audio callback shares with it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "console/sound.h"
#include "host/virtual_clock.h"
#include "host/tick_sources.h"

namespace gb::host {
namespace {

TEST(RealtimeTicks, PlayerRunsDownTheQueueAndStopsItself) {
  RealtimeTicks ticks;
  SilentSpeaker speaker;
  console::Sound sound{ticks, speaker};
  sound.play_music("mb");
  // More tones than the queue holds: the caller blocks for room, tick by tick.
  for (int i = 0; i < 45; ++i) sound.play_tone(440, console::Single(0.1f));
  EXPECT_EQ(sound.queue().entries_queued(), 38);
  sound.play_music("mf");  // foreground: waits until the player is nearly done
  EXPECT_FALSE(sound.queue().player_busy());
  // wait_tick returns once the player has stopped itself, instead of waiting
  // for a tick that a stopped source never delivers.
  while (sound.queue().running()) ticks.wait_tick();
  EXPECT_EQ(sound.queue().entries_queued(), 0);
}

TEST(TickGate, StopWaitsForATickOnItsWay) {
  TickGate gate;
  struct SlowSink final : ports::TickSink {
    std::promise<void> entered;
    std::atomic<bool> finished{false};
    void tick() override {
      entered.set_value();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      finished = true;
    }
  } sink;
  gate.start(sink);
  std::thread deliverer([&] { gate.deliver(); });
  sink.entered.get_future().wait();
  gate.stop();
  EXPECT_TRUE(sink.finished);  // the sink may be destroyed once stop() returns
  deliverer.join();
  gate.deliver();  // stopped: nothing reaches the sink
}

TEST(TickGate, ASinkMayStopItsSourceFromItsTick) {
  TickGate gate;
  struct SelfStopping final : ports::TickSink {
    TickGate* gate = nullptr;
    int ticks = 0;
    void tick() override {
      ++ticks;
      gate->stop();
    }
  } sink;
  sink.gate = &gate;
  gate.start(sink);
  std::thread deliverer([&] {
    gate.deliver();
    gate.deliver();
  });
  deliverer.join();
  EXPECT_EQ(sink.ticks, 1);
}

TEST(TickTime, IsExactOverLongRuns) {
  EXPECT_EQ(tick_time(1193180).count(), 2048'000'000'000LL);
  EXPECT_EQ(tick_time(1).count(), 1716421);  // 1.7164 ms, truncated to the nanosecond
  // Ten years of ticks do not overflow.
  const std::uint64_t ten_years = 1193180ULL * 86400 * 3653 / 2048;
  EXPECT_NEAR(static_cast<double>(tick_time(ten_years).count()) / 1e9 / 86400, 3653, 1e-6);
}

}  // namespace
}  // namespace gb::host
