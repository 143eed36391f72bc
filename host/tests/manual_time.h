// SPDX-License-Identifier: GPL-2.0-or-later
// Real time moved by hand, for the tests of the tick sources' threads: a
// thread that sleeps in it wakes only when the test moves the time, and the
// test can wait until the thread is back asleep, so a loaded machine cannot
// change what the test sees.  One gate sleeps in it at a time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "host/tick_sources.h"

namespace gb::host {

class ManualTime final : public RealTime {
 public:
  Clock::time_point now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }

  void wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                  Clock::time_point deadline) override {
    {
      std::lock_guard own(mutex_);
      if (now_ >= deadline) return;
      sleeping_until_ = deadline;
      enter(lock, changed);
    }
    changed.wait(lock);
    std::lock_guard own(mutex_);
    sleeping_until_.reset();
    leave();
  }

  void wait(std::unique_lock<std::mutex>& lock, std::condition_variable& changed) override {
    {
      std::lock_guard own(mutex_);
      ++tick_waiters_;
      enter(lock, changed);
    }
    changed.wait(lock);
    std::lock_guard own(mutex_);
    --tick_waiters_;
    leave();
  }

  // Blocks until a thread sleeps towards a deadline still to come.
  Clock::time_point wait_asleep() {
    std::unique_lock lock(mutex_);
    entered_.wait(lock, [&] { return asleep(); });
    return *sleeping_until_;
  }

  // Moves the time on, waking whoever sleeps in it.
  void advance(Clock::duration by) {
    std::mutex* gate_mutex = nullptr;
    std::condition_variable* changed = nullptr;
    {
      std::lock_guard lock(mutex_);
      now_ += by;
      gate_mutex = gate_mutex_;
      changed = changed_;
    }
    if (changed == nullptr) return;
    // Under the sleeper's own mutex: it is either still checking the time,
    // or already waiting for this.
    std::lock_guard lock(*gate_mutex);
    changed->notify_all();
  }

  // Around each call that waits for a tick, on the waiting thread.
  void tick_wait_begins() {
    std::lock_guard lock(mutex_);
    ++tick_calls_;
    in_tick_call_ = true;
  }
  void tick_wait_ends() {
    std::lock_guard lock(mutex_);
    in_tick_call_ = false;
  }

  // Until stopped: once for each call that waits for a tick, when it waits
  // and the tick thread sleeps, moves the time on to the tick thread's
  // deadline.  Nothing moves while nobody waits, so the ticks are the ones
  // that the waits asked for.
  void tick_for_waiters() {
    for (std::uint64_t served = 0;;) {
      Clock::time_point deadline;
      {
        std::unique_lock lock(mutex_);
        entered_.wait(lock, [&] {
          return stopping_ ||
                 (in_tick_call_ && tick_calls_ != served && tick_waiters_ > 0 && asleep());
        });
        if (stopping_) return;
        served = tick_calls_;
        deadline = *sleeping_until_;
      }
      advance(deadline - now());
    }
  }
  void stop_ticking() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    entered_.notify_all();
  }

 private:
  bool asleep() const { return sleeping_until_ && *sleeping_until_ > now_; }
  void enter(std::unique_lock<std::mutex>& lock, std::condition_variable& changed) {
    gate_mutex_ = lock.mutex();
    changed_ = &changed;
    ++inside_;
    entered_.notify_all();
  }
  void leave() {
    if (--inside_ == 0) gate_mutex_ = nullptr, changed_ = nullptr;
  }

  std::mutex mutex_;
  std::condition_variable entered_;
  Clock::time_point now_{};
  std::optional<Clock::time_point> sleeping_until_;
  int tick_waiters_ = 0;
  std::uint64_t tick_calls_ = 0;
  bool in_tick_call_ = false;
  int inside_ = 0;
  bool stopping_ = false;
  std::mutex* gate_mutex_ = nullptr;
  std::condition_variable* changed_ = nullptr;
};

}  // namespace gb::host
