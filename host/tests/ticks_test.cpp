// SPDX-License-Identifier: GPL-2.0-or-later
// Ticks from a thread of their own: the timer thread, and the hand-over that
// the audio callback shares with it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>
#include <future>
#include <thread>

#include "console/music.h"
#include "host/virtual_clock.h"
#include "console/ports/quit.h"
#include "host/sample_ticks.h"
#include "host/speaker_voice.h"
#include "host/tick_sources.h"

namespace gb::host {
namespace {

TEST(RealtimeTicks, PlayerRunsDownTheQueueAndStopsItself) {
  RealtimeTicks ticks;
  SilentSpeaker speaker;
  console::Sound sound{ticks, speaker};
  sound.play_music("mb");
  // More tones than the queue holds: the caller blocks for room, tick by tick.
  // Each tone lasts about 5 ms, so a caller held up by a busy machine before
  // it looks finds the player a few tones further on.
  for (int i = 0; i < 45; ++i) sound.play_tone(440, console::Single(0.1f));
  EXPECT_LE(sound.queue().entries_queued(), 38);
  EXPECT_GE(sound.queue().entries_queued(), 30);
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

// Counts the ticks it is given, by the thread that gives them.
struct CountingSink final : ports::TickSink {
  std::mutex mutex;
  std::condition_variable ticked;
  int ticks = 0;
  int from_renderer = 0;  // from the thread that renders the samples
  std::thread::id renderer = std::this_thread::get_id();
  void tick() override {
    std::lock_guard lock(mutex);
    ++ticks;
    if (std::this_thread::get_id() == renderer) ++from_renderer;
    ticked.notify_all();
  }
  bool wait_for_ticks(int n) {
    std::unique_lock lock(mutex);
    return ticked.wait_for(lock, std::chrono::seconds(10), [&] { return ticks >= n; });
  }
  int count() {
    std::lock_guard lock(mutex);
    return ticks;
  }
  int rendered() {
    std::lock_guard lock(mutex);
    return from_renderer;
  }
};

// A device that stops taking samples does not stop the player's time: real
// time stands in, and gives the ticks back when samples flow again.
TEST(SampleTicks, RealTimeStandsInWhileTheSamplesStall) {
  constexpr int rate = 48000;
  SpeakerVoice voice{rate, 0.0f};
  SampleTicks ticks{rate, std::chrono::milliseconds(100)};
  CountingSink sink;
  std::vector<float> block(480);  // 10 ms: 5.826 ticks
  ticks.start(sink);
  for (int i = 0; i < 10; ++i) ticks.render(voice, block.data(), 480);
  EXPECT_EQ(sink.rendered(), 58);
  // No samples now: 100 more ticks (172 ms) come all the same.
  const int before_stall = sink.count();
  ASSERT_TRUE(sink.wait_for_ticks(before_stall + 100));
  EXPECT_EQ(sink.rendered(), 58);
  // Samples again: they alone make the ticks, however fast they are rendered.
  ticks.render(voice, block.data(), 480);
  const int all_before = sink.count();
  const int rendered_before = sink.rendered();
  for (int i = 0; i < 100; ++i) ticks.render(voice, block.data(), 480);
  EXPECT_NEAR(sink.rendered() - rendered_before, 583, 1);
  EXPECT_EQ(sink.count() - all_before, sink.rendered() - rendered_before);
  ticks.stop();
}

// The ticks of the player (one per 2048 periods of the 1193180 Hz timer)
// that fall within `elapsed`, counting one at its start.
int ticks_within(std::chrono::nanoseconds elapsed) {
  if (elapsed.count() < 0) return 0;
  return static_cast<int>(elapsed.count() * 1193180 / (2048 * std::int64_t{1'000'000'000})) + 1;
}

// The stand-in takes over at the tick the samples would have made next, and
// catches up at once on the ticks of the stall limit: the player's time loses
// nothing.  Here the samples stall while the stand-in sleeps out a limit that
// began before them; standing in from the moment it wakes and sees them
// stalled would lose 163 ticks (280 ms).
TEST(SampleTicks, TheStandInGoesOnFromTheTickThatWasDue) {
  using namespace std::chrono;
  constexpr int rate = 48000;
  SpeakerVoice voice{rate, 0.0f};
  SampleTicks ticks{rate, milliseconds(300)};
  CountingSink sink;
  std::vector<float> block(480);  // 10 ms
  ticks.start(sink);
  std::this_thread::sleep_for(milliseconds(20));  // the stand-in is waiting out its limit
  for (int i = 0; i < 10; ++i) ticks.render(voice, block.data(), 480);
  // The last block plays for 10 ms from here; the tick after it is the
  // first that real time owes the player.
  const auto stalled = steady_clock::now() + milliseconds(10);
  const int rendered = sink.count();
  std::this_thread::sleep_until(stalled + milliseconds(600));
  const auto before_count = steady_clock::now();
  const int stood_in = sink.count() - rendered;
  const auto after_count = steady_clock::now();
  ticks.stop();
  // Every tick due comes, however late the stand-in wakes (up to 100 ticks,
  // 170 ms, late here), and none comes early.
  constexpr nanoseconds tick_period(1'716'422);  // 2048 / 1193180 s, rounded up
  EXPECT_GE(stood_in, ticks_within(before_count - stalled - tick_period) - 100);
  EXPECT_LE(stood_in, ticks_within(after_count - stalled) + 1);
}

// What a closed window or a stop signal does to a wait for a tick that the
// device will never give: the wait's check ends it.
TEST(TickGate, AWaitCheckEndsAWaitForATickThatNeverComes) {
  TickGate gate;
  struct Quitting final : WaitCheck {
    int checks = 0;  // on the waiting thread only
    std::promise<void> checked_thrice;
    std::atomic<bool> quit{false};
    void while_waiting() override {
      if (++checks == 3) checked_thrice.set_value();
      if (quit) throw ports::QuitRequest{};
    }
  } check;
  auto checked = check.checked_thrice.get_future();
  CountingSink sink;
  gate.set_wait_check(&check);
  gate.start(sink);
  auto waited = std::async(std::launch::async, [&] {
    try {
      gate.wait_tick();
      return false;
    } catch (const ports::QuitRequest&) {
      return true;
    }
  });
  // It checks while it waits; then it is told to stop.
  EXPECT_EQ(checked.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  const auto told = std::chrono::steady_clock::now();
  check.quit = true;
  const bool ended = waited.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!ended) gate.close();  // so that the test itself ends
  EXPECT_TRUE(ended);
  EXPECT_TRUE(waited.get());
  EXPECT_LT(std::chrono::steady_clock::now() - told, std::chrono::milliseconds(100));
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
