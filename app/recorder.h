// SPDX-License-Identifier: GPL-2.0-or-later
// Records the game being played as a key script that replays it pass for
// pass: every timer reading as a seed line, every buffered key event at the
// pass whose key poll comes next.
#pragma once

#include <cstdint>
#include <cstdio>

#include "app/line_buffer.h"
#include "console/numbers.h"
#include "console/ports/keys.h"

namespace gb::app {

// Sits between the keyboard service and the key source, so that it knows
// whether the current pass has polled yet.
class Recorder final : public ports::KeyListener, public ports::KeySource {
 public:
  Recorder(std::FILE* file, ports::KeySource& keys) : file_(file), keys_(keys) {}

  void pass_begins(std::int64_t index);
  void seed_read(console::Single value);
  // Nothing after this belongs to the game played (the exit prompt's key).
  void end_recording() { recording_ = false; }

  void key_buffered(ports::KeyEvent event) override;
  bool take_key(ports::KeyEvent& event) override;

 private:
  void end_line();

  std::FILE* file_;
  ports::KeySource& keys_;
  LineBuffer line_;
  std::int64_t pass_ = 0;
  bool polled_ = false;   // the current pass has taken its key
  bool in_take_ = false;  // a key that enters now is taken by this pass's poll or a later one
  bool recording_ = true;
};

}  // namespace gb::app
