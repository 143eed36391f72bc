// SPDX-License-Identifier: GPL-2.0-or-later
// The trace of a run, as JSON Lines: timer readings, sound entries and the
// end of every pass with the game state after it.
#pragma once

#include <cstdio>
#include <string>

#include "app/line_buffer.h"
#include "console/events.h"
#include "game/loop.h"

namespace gb::app {

class TraceWriter final : public console::Events {
 public:
  // A trace gathers its lines in blocks of this size: a line per write was
  // a system call for almost every pass.
  static constexpr std::size_t block_size = 64 * 1024;

  // `name` names the file when a write fails.
  TraceWriter(std::FILE* file, std::string name) : output_(file, std::move(name), block_size) {}

  void seed_read(console::Single value) override;
  void sound_queued(const console::SoundEntry& entry) override;
  void pass_ended(const game::PassReport& report);
  // Writes the lines held back; a crash after it loses none of them.
  void flush() { output_.flush(); }
  const LineOutput& output() const { return output_; }

 private:
  void append_state(const game::GameState& state);
  void end_line();

  LineOutput output_;
  LineBuffer line_;
};

}  // namespace gb::app
