// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sample_ticks.h"

namespace gb::host {

SampleTicks::SampleTicks(int sample_rate, std::chrono::nanoseconds stall_limit, RealTime& time)
    : GatedTicks(time),
      time_(time),
      sample_rate_(sample_rate),
      stall_limit_(stall_limit),
      clock_(sample_rate),
      next_tick_due_(time.now()) {
  if (stall_limit_.count() > 0) stand_in_thread_ = std::thread([this] { stand_in(); });
}

SampleTicks::~SampleTicks() {
  gate_.close();
  if (stand_in_thread_.joinable()) stand_in_thread_.join();
}

std::chrono::nanoseconds SampleTicks::units_to_time(std::uint64_t units) const {
  const std::uint64_t units_per_s = std::uint64_t{ports::timer_clock_hz} * sample_rate_;
  return std::chrono::nanoseconds(units / units_per_s * 1'000'000'000ULL +
                                  units % units_per_s * 1'000'000'000ULL / units_per_s);
}

void SampleTicks::render(SpeakerVoice& voice, float* out, int frames) {
  std::lock_guard lock(clock_mutex_);
  standing_in_ = false;  // samples flow: their ticks again
  ++renders_;
  // The block plays from about now: its end, and the next tick after it,
  // counted once the block has made its own ticks.
  const auto plays_from = time_.now();
  clock_.render(voice, out, frames, [this] { gate_.deliver(); });
  next_tick_due_ = plays_from + units_to_time(static_cast<std::uint64_t>(frames) *
                                              SampleClock::sample_units + clock_.units_to_tick());
}

// While the player runs: asleep until the samples are a stall limit late,
// then the player's ticks on the real-time grid that the samples left off,
// until a render takes them back or the player stops.  Ticks are owed from
// the player's start at the earliest: a stopped player's time stood still.
void SampleTicks::stand_in() {
  Clock::time_point player_started{};
  bool running = false;  // the player has run since player_started
  while (gate_.wait_started()) {
    if (!running) player_started = time_.now();
    running = true;
    Clock::time_point due;
    std::uint64_t renders = 0;
    bool stalled = false;
    {
      std::lock_guard lock(clock_mutex_);
      due = std::max(next_tick_due_, player_started);
      renders = renders_;
      stalled = standing_in_;  // still no samples since the last stall
    }
    if (!stalled) {
      if (!gate_.sleep_until(due + stall_limit_)) {
        running = false;
        continue;
      }
      std::lock_guard lock(clock_mutex_);
      if (renders_ != renders) continue;
      standing_in_ = true;
    }
    for (std::uint64_t k = 0;; ++k) {
      if (!gate_.sleep_until(due + tick_time(k))) {
        running = false;
        break;
      }
      std::lock_guard lock(clock_mutex_);
      if (!standing_in_) break;
      gate_.deliver();
    }
  }
}

}  // namespace gb::host
