// SPDX-License-Identifier: GPL-2.0-or-later
// Records the game being played as a key script that replays it pass for
// pass: every timer reading as a seed line, every buffered key event at the
// pass whose key poll comes next, and at the end the number of passes.  Each
// line reaches the file as it is made, so that the file ends on a whole line
// however the program ends.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/line_buffer.h"
#include "console/extended.h"
#include "console/key_buffer.h"

namespace gb::app {

// Listens to the keyboard buffer: the keys that enter it, and whether the
// current pass has polled yet.
class Recorder final : public ports::KeyListener {
 public:
  // `name` names the file when a write fails.
  Recorder(std::FILE* file, std::string name) : output_(file, std::move(name)) {}

  void pass_begins(std::int64_t index);
  void seed_read(console::Single value);
  // The game has ended: the 'end N' line, counting every pass that began (a
  // pass cut short by a stop signal too, as its keys are recorded).  Nothing
  // after this belongs to the game played (the exit prompt's key).
  void end_recording();
  const LineOutput& output() const { return output_; }

  void key_buffered(ports::KeyEvent event) override;
  void poll_begins() override { polled_ = true; }

 private:
  void write_key(std::int64_t pass, ports::KeyEvent event);
  void end_line();

  LineOutput output_;
  LineBuffer line_;
  std::int64_t pass_ = 0;
  std::int64_t passes_ = 0;  // passes begun
  bool polled_ = false;  // the current pass's poll has begun
  // Keys that entered after this pass's poll: written when the next pass
  // begins, and dropped if none does, as no poll of the game saw them.  The
  // buffer holds no more than this many.
  std::array<ports::KeyEvent, console::KeyBuffer::capacity> next_pass_keys_{};
  int next_pass_count_ = 0;
  bool recording_ = true;
};

}  // namespace gb::app
