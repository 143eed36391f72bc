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

// What one pass tells the loop head: the report without its index and state.
struct PassOutcome {
  PassKind kind;
  PassEnd end;
  KeyString key;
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

// Reseeds, lays out a new stone field and puts ball and paddle at their start.
// Called from inside a pass, it ends that pass: the caller reports a cut.
void new_field(GameState& state, console::Console& console);

// The loop head and the pass it starts: set_screen_mode(7, 1, 0), then a
// menu pass when game_mode is 2 and a play pass otherwise.  A QUIT comes back
// as PassEnd::quit; the loop reports it and then ends the program.
PassOutcome run_pass(GameState& state, console::Console& console);

// One play pass, in the order whose pixel reads find the collisions.
PassEnd play_pass(GameState& state, console::Console& console);
// The end of a completed play pass: the pending switch to the menu (skipped
// in the pass that lost a ball), then the page copy.
void finish_pass(GameState& state, console::Console& console, bool ball_lost);
// The page copy that ends every completed pass: page 1 becomes visible.
void show_page(console::Console& console);

}  // namespace gb::game
