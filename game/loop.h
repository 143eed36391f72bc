// SPDX-License-Identifier: GPL-2.0-or-later
// The frame loop: start of the program, a new field, and the passes.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "game/state.h"

namespace gb::game {

enum class PassKind { play, menu, help, about };
enum class PassEnd { shown, cut, quit };

struct PassReport {
  std::int64_t index;  // passes counted from 0, menu passes included
  PassKind kind;
  PassEnd end;
  KeyString key;  // what the pass polled; empty when it polled nothing
  const GameState& state;
};

// Whoever runs the loop from outside: a trace, a replay, a pass limit.
class PassObserver {
 public:
  virtual ~PassObserver() = default;
  // Before the loop head of pass `index`: scripted keys enter the buffer here.
  virtual void pass_begins(std::int64_t index) { (void)index; }
  // After the pass; false stops the loop (the program then ends as by QUIT).
  virtual bool pass_ended(const PassReport& report) = 0;
};

// Sets the constants, creates the stone arrays, runs new_field and then the
// frame loop.  Returns only when the observer stops the loop; QUIT and
// run-time errors end the program from inside.
void start_program(GameState& state, console::Console& console, PassObserver* observer = nullptr);

void new_field(GameState& state, console::Console& console);

}  // namespace gb::game
