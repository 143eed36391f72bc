// SPDX-License-Identifier: GPL-2.0-or-later
// Ticks from a thread of their own: the timer thread, and the hand-over that
// the audio callback shares with it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
#include "host/tests/manual_time.h"

namespace gb::host {
namespace {

// The timer's ticks in a time that moves one tick for each wait for a tick,
// so that the queue holds just what the waits left in it.
class TickPerWait final : public ports::TickSource {
 public:
  TickPerWait() : ticker_([this] { time_.tick_for_waiters(); }) {}
  ~TickPerWait() override {
    time_.stop_ticking();
    ticker_.join();
  }
  void start(ports::TickSink& sink) override { ticks_.start(sink); }
  void stop() override { ticks_.stop(); }
  void wait_tick() override {
    time_.tick_wait_begins();
    ticks_.wait_tick();
    time_.tick_wait_ends();
  }

 private:
  ManualTime time_;
  RealtimeTicks ticks_{time_};
  std::thread ticker_;
};

TEST(RealtimeTicks, PlayerRunsDownTheQueueAndStopsItself) {
  TickPerWait ticks;
  SilentSpeaker speaker;
  console::Sound sound{ticks, speaker};
  sound.play_music("mb");
  // More tones than the queue holds: the caller blocks for room, tick by tick,
  // and takes it as soon as there is some.  The time moves only while it
  // waits, so the queue is just full again (38 entries fill 190 bytes).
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

// Counts the ticks it is given, by the thread that gives them.
struct CountingSink final : ports::TickSink {
  std::mutex mutex;
  int ticks = 0;
  int from_renderer = 0;  // from the thread that renders the samples
  std::thread::id renderer = std::this_thread::get_id();
  void tick() override {
    std::lock_guard lock(mutex);
    ++ticks;
    if (std::this_thread::get_id() == renderer) ++from_renderer;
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

// The ticks of the player (one per 2048 periods of the 1193180 Hz timer)
// that fall within `elapsed`, counting one at its start.
int ticks_within(std::chrono::nanoseconds elapsed) {
  if (elapsed.count() < 0) return 0;
  return static_cast<int>(elapsed.count() * 1193180 / (2048 * std::int64_t{1'000'000'000})) + 1;
}

// The stand-in's time is moved by hand, and each step waits until the
// stand-in sleeps again, so what it delivered is all it will for that time.
struct StandInFixture {
  static constexpr int rate = 48000;
  ManualTime time;
  SpeakerVoice voice{rate, 0.0f};
  CountingSink sink;
  std::vector<float> block = std::vector<float>(480);  // 10 ms: 5.826 ticks
  void render(SampleTicks& ticks, int blocks) {
    for (int i = 0; i < blocks; ++i) ticks.render(voice, block.data(), 480);
  }
  // Moves the time to `when`; the deadline the stand-in then sleeps for.
  RealTime::Clock::time_point move_to(RealTime::Clock::time_point when) {
    time.advance(when - time.now());
    return time.wait_asleep();
  }
};

// A device that stops taking samples does not stop the player's time: real
// time stands in, and gives the ticks back when samples flow again.
TEST(SampleTicks, RealTimeStandsInWhileTheSamplesStall) {
  using namespace std::chrono;
  StandInFixture f;
  SampleTicks ticks{f.rate, milliseconds(100), f.time};
  ticks.start(f.sink);
  f.time.wait_asleep();  // the player's time runs from here
  f.render(ticks, 10);
  EXPECT_EQ(f.sink.rendered(), 58);
  // No samples now: 100 more ticks (172 ms) come all the same.
  const int before_stall = f.sink.count();
  f.move_to(f.time.now() + milliseconds(10 + 200));
  EXPECT_GE(f.sink.count() - before_stall, 100);
  EXPECT_EQ(f.sink.rendered(), 58);
  // Samples again: they alone make the ticks, while real time goes on.
  const int all_before = f.sink.count();
  const int rendered_before = f.sink.rendered();
  for (int i = 0; i < 100; ++i) {
    f.render(ticks, 1);
    f.move_to(f.time.now() + milliseconds(10));
  }
  EXPECT_NEAR(f.sink.rendered() - rendered_before, 583, 1);
  EXPECT_EQ(f.sink.count() - all_before, f.sink.rendered() - rendered_before);
  ticks.stop();
}

// The stand-in takes over at the tick the samples would have made next, and
// catches up at once on the ticks of the stall limit: the player's time loses
// nothing.  Here the samples stall while the stand-in sleeps out a limit that
// began before them; standing in from the moment it wakes and sees them
// stalled would lose the 280 ms between.
TEST(SampleTicks, TheStandInGoesOnFromTheTickThatWasDue) {
  using namespace std::chrono;
  StandInFixture f;
  SampleTicks ticks{f.rate, milliseconds(300), f.time};
  const auto start = f.time.now();
  ticks.start(f.sink);
  EXPECT_EQ(f.time.wait_asleep(), start + milliseconds(300));  // the limit, from the start
  f.move_to(start + milliseconds(20));
  f.render(ticks, 10);  // 100 ms of samples, the last block playing from 20 ms
  const int rendered = f.sink.count();
  // The samples' next tick, their 59th, falls 1.27 ms after the last block ends.
  const auto due = start + milliseconds(30) + (tick_time(59) - milliseconds(100));
  EXPECT_EQ(f.move_to(start + milliseconds(300)), due + milliseconds(300));
  EXPECT_EQ(f.sink.count(), rendered);
  // From the limit on, every tick of the grid that began at `due` comes as
  // soon as its time has come, and none before.
  const struct {
    nanoseconds after_due;
    int stood_in;
  } steps[] = {
      {milliseconds(300) - nanoseconds(1), 0},
      {milliseconds(300), ticks_within(milliseconds(300))},
      {tick_time(175) - nanoseconds(1), 175},
      {tick_time(175), 176},
      {milliseconds(600), ticks_within(milliseconds(600))},
  };
  for (const auto& step : steps) {
    f.move_to(due + step.after_due);
    EXPECT_EQ(f.sink.count() - rendered, step.stood_in) << step.after_due.count() << " ns after due";
  }
  ticks.stop();
}

// What a closed window or a stop signal does to a wait for a tick that the
// device will never give: the wait's check ends it.
TEST(TickGate, AWaitCheckEndsAWaitForATickThatNeverComes) {
  TickGate gate;
  struct Quitting final : WaitCheck {
    std::atomic<int> checks{0};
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
  // It checks while it waits; then it is told to stop.  The limit only ends
  // a test whose wait never checks: the count below is what shows "at once".
  constexpr auto give_up = std::chrono::seconds(60);
  EXPECT_EQ(checked.wait_for(give_up), std::future_status::ready);
  const int checks_before = check.checks;
  check.quit = true;
  const bool ended = waited.wait_for(give_up) == std::future_status::ready;
  if (!ended) gate.close();  // so that the test itself ends
  EXPECT_TRUE(ended);
  EXPECT_TRUE(waited.get());
  // It ended at its first check since (one may have been under way), so it
  // ends within a check interval however slowly the machine runs.
  EXPECT_LE(check.checks - checks_before, 1);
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
