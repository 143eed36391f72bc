// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker and the timer tick that drives the sound player.
#pragma once

#include <cstdint>

namespace gb::ports {

// The interval timer's input clock, and the length of one player tick in its
// cycles: 582.6 ticks per second.
inline constexpr std::uint32_t timer_clock_hz = 1193180;
inline constexpr std::uint32_t cycles_per_player_tick = 2048;

// The speaker's square-wave generator: 1193180 / divisor Hz while gated on.
class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void gate(bool on) = 0;
  virtual void load_divisor(std::uint16_t divisor) = 0;
};

// What a tick source drives: the sound player's step, once per player tick.
class TickSink {
 public:
  virtual ~TickSink() = default;
  virtual void tick() = 0;
};

// Player ticks: 2048 cycles of the 1193180 Hz timer clock each.
class TickSource {
 public:
  virtual ~TickSource() = default;
  // Deliver ticks to the sink from now on (the player started) or no more.
  virtual void start(TickSink& sink) = 0;
  virtual void stop() = 0;
  // Blocks until at least one more tick has been delivered to the sink.
  virtual void wait_tick() = 0;
};

}  // namespace gb::ports
