// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/tick_sources.h"

namespace gb::host {

namespace {
// Moves player ticks from a delivering thread to a sink, while other threads wait for them.
// RealtimeTicks runs that thread: it waits for a start, sleeps to each deadline and delivers,
// until the sink is stopped or the gate closed. TickGate's mutex guards the sink and the delivery
// state, and each change is followed by a notify that makes the waiters test their conditions
// again.
class SteadyTime final : public RealTime {
 public:
  Clock::time_point now() override { return Clock::now(); }
  void wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                  Clock::time_point deadline) override {
    changed.wait_until(lock, deadline);
  }
  void wait(std::unique_lock<std::mutex>& lock, std::condition_variable& changed) override {
    changed.wait(lock);
  }
};
}  // namespace

RealTime& steady_time() {
  static SteadyTime time;
  return time;
}

void TickGate::start(ports::TickSink& sink) {
  {
    std::lock_guard lock(mutex_);
    sink_ = &sink;
  }
  changed_.notify_all();
}

void TickGate::stop() {
  {
    std::unique_lock lock(mutex_);
    sink_ = nullptr;
    // A sink that stops itself from its tick would wait here for its own return. Any other thread
    // waits until the running tick has ended, so the sink may be destroyed after stop().
    if (std::this_thread::get_id() != deliverer_) {
      changed_.wait(lock, [&] { return !delivering_; });
    }
  }
  changed_.notify_all();
}

void TickGate::wait_tick() {
  std::unique_lock lock(mutex_);
  const std::uint64_t seen = delivered_;
  const auto ticked = [&] { return sink_ == nullptr || closed_ || delivered_ != seen; };
  if (check_ == nullptr) {
    while (!ticked()) time_.wait(lock, changed_);
    return;
  }
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= next_check_) {
      next_check_ = now + check_interval;
      // The check runs unlocked, so it may call the gate or throw without holding up a delivery.
      lock.unlock();
      check_->while_waiting();
      lock.lock();
    }
    if (changed_.wait_until(lock, next_check_, ticked)) return;
  }
}

void TickGate::deliver() {
  ports::TickSink* sink = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (sink_ == nullptr) return;
    sink = sink_;
    delivering_ = true;
    deliverer_ = std::this_thread::get_id();
  }
  sink->tick();
  {
    std::lock_guard lock(mutex_);
    delivering_ = false;
    deliverer_ = {};
    // Counted after the tick returns, so wait_tick() wakes only once the sink's work is done.
    ++delivered_;
  }
  changed_.notify_all();
}

bool TickGate::wait_started() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return sink_ != nullptr || closed_; });
  return !closed_;
}

bool TickGate::sleep_until(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  const auto running = [&] { return sink_ != nullptr && !closed_; };
  while (running() && time_.now() < deadline) time_.wait_until(lock, changed_, deadline);
  return running();
}

void TickGate::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

std::chrono::nanoseconds tick_time(std::uint64_t k) {
  // Whole seconds' worth of ticks first, so that nothing overflows 64 bits:
  // timer_clock_hz ticks last cycles_per_player_tick seconds.
  constexpr std::uint64_t ticks_per_2048_s = ports::timer_clock_hz;
  constexpr std::uint64_t ns_per_2048_s = std::uint64_t{ports::cycles_per_player_tick} * 1'000'000'000ULL;
  // The remainder is below 1193180, so its product stays under 2.5e18. Tick 1 gives 1716421 ns,
  // rounded down.
  return std::chrono::nanoseconds(k / ticks_per_2048_s * ns_per_2048_s +
                                  k % ticks_per_2048_s * ns_per_2048_s / ticks_per_2048_s);
}

RealtimeTicks::RealtimeTicks(RealTime& time)
    : GatedTicks(time), time_(time), thread_([this] { run(); }) {}

RealtimeTicks::~RealtimeTicks() {
  // Closing comes first: it ends run()'s waits, without which the join would never return.
  gate_.close();
  thread_.join();
}

void RealtimeTicks::run() {
  while (gate_.wait_started()) {
    // Every start counts from a fresh now, with its first tick one period later.
    for (TickDeadlines deadlines(time_.now()); gate_.sleep_until(deadlines.next());
         deadlines.passed()) {
      gate_.deliver();
    }
  }
}

}  // namespace gb::host
