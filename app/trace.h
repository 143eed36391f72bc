// SPDX-License-Identifier: GPL-2.0-or-later
// The trace of a run, as JSON Lines: timer readings, sound entries and the
// end of every pass with the game state after it.
#pragma once

#include <cstdio>

#include "app/line_buffer.h"
#include "console/events.h"
#include "game/loop.h"

namespace gb::app {

class TraceWriter final : public console::Events {
 public:
  explicit TraceWriter(std::FILE* file) : file_(file) {}

  void seed_read(console::Single value) override;
  void sound_queued(const console::SoundEntry& entry) override;
  void pass_ended(const game::PassReport& report);

 private:
  void append_state(const game::GameState& state);
  void end_line();

  std::FILE* file_;
  LineBuffer line_;
};

}  // namespace gb::app
