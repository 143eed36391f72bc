// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/tick_sources.h"

namespace gb::host {

// Passes player ticks from a delivering thread to a sink. The sink is set and cleared under the
// gate's mutex but called outside it; the tick is then counted and the waiters woken.
// RealtimeTicks runs this from its own thread, which waits for a start, delivers at each deadline,
// and waits again once stopped.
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
    // A sink stopping itself must not wait here: delivering_ falls only after its own tick
    // returns.
    if (std::this_thread::get_id() != deliverer_) {
      changed_.wait(lock, [&] { return !delivering_; });
    }
  }
  changed_.notify_all();
}

void TickGate::wait_tick() {
  std::unique_lock lock(mutex_);
  // Comparing counts catches a tick delivered while the check below runs unlocked.
  const std::uint64_t seen = delivered_;
  const auto ticked = [&] { return sink_ == nullptr || closed_ || delivered_ != seen; };
  if (check_ == nullptr) {
    changed_.wait(lock, ticked);
    return;
  }
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    // next_check_ outlasts the call, so a run of short waits does not repeat the check each time.
    if (now >= next_check_) {
      next_check_ = now + check_interval;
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
  changed_.wait_until(lock, deadline, [&] { return sink_ == nullptr || closed_; });
  return sink_ != nullptr && !closed_;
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
  // The remainder's product stays below 2.5e18, within 64 bits. Tick 1 gives 1716421 ns, the
  // fraction cut off.
  return std::chrono::nanoseconds(k / ticks_per_2048_s * ns_per_2048_s +
                                  k % ticks_per_2048_s * ns_per_2048_s / ticks_per_2048_s);
}

RealtimeTicks::RealtimeTicks() : thread_([this] { run(); }) {}

RealtimeTicks::~RealtimeTicks() {
  // Closing first wakes the thread from either wait; join() would otherwise block.
  gate_.close();
  thread_.join();
}

void RealtimeTicks::run() {
  while (gate_.wait_started()) {
    for (TickDeadlines deadlines(TickDeadlines::Clock::now()); gate_.sleep_until(deadlines.next());
         deadlines.passed()) {
      gate_.deliver();
    }
  }
}

}  // namespace gb::host
