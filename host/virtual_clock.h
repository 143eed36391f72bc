// SPDX-License-Identifier: GPL-2.0-or-later
// Virtual time for headless runs: it advances only when the runner shows a
// pass or when the game waits for the sound player, never with the wall clock.
#pragma once

#include <cstdint>
#include <optional>

#include "console/ports/speaker.h"
#include "console/ports/time.h"
#include "host/seed_list.h"

namespace gb::host {

// Time is kept exactly, in units of 1/(1193180 * fps) s: a shown pass is
// 1193180 units and a player tick 2048 * fps units.  Ticks fall on the
// multiples of the tick period since virtual time 0.
class VirtualClock final : public ports::TickSource, public ports::TimeSource {
 public:
  static constexpr std::uint64_t units_per_frame = ports::timer_clock_hz;

  VirtualClock(ports::TimeOfDay start, int fps);  // fps 1..1000; std::invalid_argument otherwise

  // One shown pass: 1/fps s; every tick that falls due on the way is delivered.
  void advance_frame();
  // The seed lines of a key script, handed out in order by next_seed().
  void add_seed(float seconds);

  ports::TimeOfDay time_of_day() override;
  std::optional<float> next_seed() override;

  void start(ports::TickSink& sink) override;
  void stop() override;
  // Advances to the next tick and delivers it; returns at once when no
  // player is started, as there is no tick to wait for then.
  void wait_tick() override;

  // Virtual time in units of 1/units_per_second() s; during a tick, the tick's time.
  std::uint64_t now_units() const { return now_; }
  // When the last shown pass put its page on screen: the time before its frame.
  std::uint64_t shown_at_units() const { return shown_at_; }
  // How many of the instants n / rate s (n = 0, 1, ...) lie before `time`:
  // the samples due by then at that rate, or the time in 1/rate s rounded up.
  std::uint64_t instants_before(std::uint64_t time, std::uint64_t rate) const;
  std::uint64_t units_per_second() const { return units_per_second_; }
  std::uint64_t tick_period_units() const { return tick_period_; }
  std::uint64_t ticks_delivered() const { return delivered_; }

 private:
  std::uint64_t next_tick_after(std::uint64_t time) const;
  void deliver_tick_at(std::uint64_t time);

  std::uint64_t start_hundredths_;
  std::uint64_t units_per_second_;
  std::uint64_t tick_period_;
  std::uint64_t now_ = 0;
  std::uint64_t shown_at_ = 0;
  std::uint64_t next_tick_ = 0;  // time of the next tick while a sink is started
  std::uint64_t delivered_ = 0;
  ports::TickSink* sink_ = nullptr;
  SeedList seeds_;
};

// A speaker nobody hears.
class SilentSpeaker final : public ports::Speaker {
 public:
  void gate(bool) override {}
  void load_divisor(std::uint16_t) override {}
};

}  // namespace gb::host
