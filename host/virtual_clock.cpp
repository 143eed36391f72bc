// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/virtual_clock.h"

#include <stdexcept>

namespace gb::host {

namespace {

constexpr std::uint64_t hundredths_per_day = 24ULL * 60 * 60 * 100;

__extension__ typedef unsigned __int128 Wide;

}  // namespace

VirtualClock::VirtualClock(ports::TimeOfDay start, int fps)
    : start_hundredths_(((static_cast<std::uint64_t>(start.hours) * 60 + start.minutes) * 60 +
                         start.seconds) * 100 + start.hundredths),
      units_per_second_(std::uint64_t{ports::timer_clock_hz} * static_cast<std::uint64_t>(fps)),
      tick_period_(std::uint64_t{ports::cycles_per_player_tick} * static_cast<std::uint64_t>(fps)) {
  if (fps < 1 || fps > 1000) throw std::invalid_argument("fps must be 1..1000");
}

void VirtualClock::advance_frame() {
  shown_at_ = now_;
  const std::uint64_t end = now_ + units_per_frame;
  // A tick may stop the player, which ends the deliveries of this frame.
  while (sink_ != nullptr && next_tick_ <= end) deliver_tick_at(next_tick_);
  now_ = end;
}

// In 128 bits: at 1000 passes a second, time * rate passes 64 bits within
// days of virtual time.
std::uint64_t VirtualClock::instants_before(std::uint64_t time, std::uint64_t rate) const {
  const Wide scaled = static_cast<Wide>(time) * rate;
  return static_cast<std::uint64_t>((scaled + units_per_second_ - 1) / units_per_second_);
}

void VirtualClock::add_seed(float seconds) { seeds_.add(seconds); }

ports::TimeOfDay VirtualClock::time_of_day() {
  // Whole hundredths of elapsed time: truncated, never rounded up.
  const std::uint64_t elapsed = now_ / units_per_second_ * 100 +
                                now_ % units_per_second_ * 100 / units_per_second_;
  std::uint64_t t = (start_hundredths_ + elapsed) % hundredths_per_day;
  ports::TimeOfDay day;
  day.hundredths = static_cast<int>(t % 100);
  t /= 100;
  day.seconds = static_cast<int>(t % 60);
  t /= 60;
  day.minutes = static_cast<int>(t % 60);
  day.hours = static_cast<int>(t / 60);
  return day;
}

std::optional<float> VirtualClock::next_seed() {
  return seeds_.take();
}

void VirtualClock::start(ports::TickSink& sink) {
  if (sink_ == nullptr) next_tick_ = next_tick_after(now_);
  sink_ = &sink;
}

void VirtualClock::stop() { sink_ = nullptr; }

void VirtualClock::wait_tick() {
  if (sink_ == nullptr) return;
  deliver_tick_at(next_tick_);
}

std::uint64_t VirtualClock::next_tick_after(std::uint64_t time) const {
  return (time / tick_period_ + 1) * tick_period_;
}

void VirtualClock::deliver_tick_at(std::uint64_t time) {
  now_ = time;  // what the player does on this tick happens now
  next_tick_ = time + tick_period_;
  ++delivered_;
  sink_->tick();
}

}  // namespace gb::host
