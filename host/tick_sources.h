// SPDX-License-Identifier: GPL-2.0-or-later
// Player ticks delivered from a thread of their own: the audio device's
// callback, or a timer thread when there is no audio device.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "console/ports/speaker.h"

namespace gb::host {

// What a thread that waits for ticks does now and then while it waits: the
// window takes its events, so that a closed window or a stop signal ends
// even a sound wait, by throwing ports::QuitRequest from here.
class WaitCheck {
 public:
  virtual ~WaitCheck() = default;
  virtual void while_waiting() = 0;
};

// The real time that a tick source's threads keep and sleep against: the
// steady clock, or in tests a time moved by hand, so that how late a loaded
// machine wakes a thread cannot change which ticks come.
class RealTime {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~RealTime() = default;
  virtual Clock::time_point now() = 0;
  // Blocks on `changed`, whose mutex `lock` holds, until it is notified or
  // the deadline has passed.  May return early: the caller checks again.
  virtual void wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                          Clock::time_point deadline) = 0;
  // Blocks on `changed` until it is notified.  May return early.
  virtual void wait(std::unique_lock<std::mutex>& lock, std::condition_variable& changed) = 0;
};

// The steady clock, shared by every tick source that is given no other time.
RealTime& steady_time();

// Hands ticks from the delivering thread to the started sink, and lets the
// game thread wait for them.  No lock is held while the sink's tick runs, so
// the sink may start or stop the source from its own lock and its own tick.
// Deliveries from more than one thread must not overlap.
class TickGate {
 public:
  // How often a wait runs its check, at the most: well within the 100 ms in
  // which a stop must be heard.
  static constexpr std::chrono::milliseconds check_interval{20};

  explicit TickGate(RealTime& time = steady_time()) : time_(time) {}

  // Set before the waits begin; nothing by default.
  void set_wait_check(WaitCheck* check) { check_ = check; }
  void start(ports::TickSink& sink);
  // After stop() no tick reaches the sink, except one that is already
  // running on the calling thread (the sink stopping itself from its tick).
  void stop();
  // Blocks until a tick after this call has been delivered; returns at once
  // when no sink is started or the gate is closed.  Runs the wait check at
  // least every check_interval meanwhile, and passes on what it throws.
  void wait_tick();

  // On the delivering thread: one tick to the started sink, if any.
  void deliver();
  // Blocks until a sink is started; false when the gate was closed instead.
  bool wait_started();
  // Blocks until the deadline in the gate's time; false when the sink was stopped or the gate
  // closed first.
  bool sleep_until(std::chrono::steady_clock::time_point deadline);
  // Ends all waiting for good: the delivering thread is going away.
  void close();

 private:
  RealTime& time_;
  std::mutex mutex_;
  std::condition_variable changed_;
  ports::TickSink* sink_ = nullptr;
  bool delivering_ = false;
  bool closed_ = false;
  std::uint64_t delivered_ = 0;
  std::thread::id deliverer_;
  WaitCheck* check_ = nullptr;
  std::chrono::steady_clock::time_point next_check_{};  // on the waiting thread
};

// A tick source whose ticks come from threads of its own, through a gate.
class GatedTicks : public ports::TickSource {
 public:
  explicit GatedTicks(RealTime& time) : gate_(time) {}
  void start(ports::TickSink& sink) override { gate_.start(sink); }
  void stop() override { gate_.stop(); }
  void wait_tick() override { gate_.wait_tick(); }
  void set_wait_check(WaitCheck* check) { gate_.set_wait_check(check); }

 protected:
  TickGate gate_;
};

// Player ticks from a timer thread, at absolute deadlines 2048/1193180 s
// apart from the start of the player; blocked while the player is stopped.
class RealtimeTicks final : public GatedTicks {
 public:
  explicit RealtimeTicks(RealTime& time = steady_time());
  ~RealtimeTicks() override;
  RealtimeTicks(const RealtimeTicks&) = delete;
  RealtimeTicks& operator=(const RealtimeTicks&) = delete;

 private:
  void run();

  RealTime& time_;
  std::thread thread_;
};

// The time of player tick k after a start, exactly: k * 2048 / 1193180 s.
std::chrono::nanoseconds tick_time(std::uint64_t k);

// The absolute deadlines of the player's ticks in real time, counted from the
// start of the player, so that waking late does not make the ticks drift.
class TickDeadlines {
 public:
  using Clock = std::chrono::steady_clock;

  explicit TickDeadlines(Clock::time_point start) : start_(start) {}
  Clock::time_point next() const { return start_ + tick_time(next_); }
  // The tick at next() has been delivered.
  void passed() { ++next_; }

 private:
  Clock::time_point start_;
  std::uint64_t next_ = 1;
};

}  // namespace gb::host
