// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/loop.h"

#include "console/draw.h"
#include "console/process.h"
#include "console/rounding.h"
#include "game/ball.h"
#include "game/colours.h"
#include "game/menu.h"
#include "game/paddle.h"
#include "game/panel.h"
#include "game/stones.h"

namespace gb::game {

using console::Console;
namespace {

// The upper bound is inclusive: last_stone 30 gives indices 0 to 30, one for each of 31 stones. So
// last_stone must be set before this runs, and this must run before new_field writes the arrays.
void create_stone_arrays(GameState& state) {
  const std::int16_t upper = console::round_int(state.last_stone);
  state.stone_col.dim_int_array(0, upper);
  state.stone_row.dim_int_array(0, upper);
  state.stone_state.dim_int_array(0, upper);
}

// The filled box covers the whole page, so nothing of an earlier pass
// survives it; the outline's bottom edge lies below the page and is clipped.
void draw_background(console::Screen& screen) {
  console::draw_line(screen, {0, 0}, {320, 200}, colour::green, console::filled_box);
  console::draw_line(screen, {0, 0}, {319, 200}, colour::light_grey, console::box_outline);
}

// The report refers to the live state and does not copy it. An observer that wants to compare
// passes must copy the values it needs, as the next pass changes them.
PassReport report_of(std::int64_t index, const PassOutcome& outcome, const GameState& state) {
  return PassReport{index, outcome.kind, outcome.end, outcome.key, state};
}

// Runs until the observer stops it; QUIT is reported, then ends the program.
void run_frame_loop(GameState& state, Console& console, PassObserver* observer) {
  for (std::int64_t index = 0;; ++index) {
    if (observer != nullptr) observer->pass_begins(index);
    const PassOutcome outcome = run_pass(state, console);
    const bool go_on = observer == nullptr || observer->pass_ended(report_of(index, outcome, state));
    // Tested after the report, so the observer still sees the quitting pass. Its answer does not
    // matter then, as the program ends either way.
    if (outcome.end == PassEnd::quit) console::end_program();
    if (!go_on) return;
  }
}

}  // namespace

void start_program(GameState& state, Console& console, PassObserver* observer) {
  state.last_stone = 30;
  state.score = 0;
  state.balls = 4;
  // With game_mode still zero the first pass is a play pass. This flag makes it hand over to the
  // menu, which then has a finished playfield to stand on.
  state.menu_pending = 1;
  create_stone_arrays(state);
  new_field(state, console);
  run_frame_loop(state, console, observer);
}

// The ball starts at x 1 moving left, so the first pass bounces it off the
// left wall and is cut: a new field is heard as two bounce notes, as the
// original's was.
void new_field(GameState& state, Console& console) {
  console.random.seed_random(static_cast<double>(console.clock.timer_seconds().value()));
  generate_stones(state, console.random);
  state.menu_choice = 0;
  // Stones sharing a cell are counted one by one, since each has its own index and is broken
  // separately.
  state.stones_left = state.last_stone + 1;
  state.step_bonus = 1;
  state.ball_x = 1;
  state.ball_y = 1;
  state.ball_dir_y = 1;
  state.ball_step_x = 1 + state.step_bonus;
  state.ball_step_y = 1 + state.step_bonus;
  state.paddle_x = 130;
  state.paddle_y = 190;
  state.ball_dir_x = 2;
  play_bounce_note(console.sound);
}

// game_mode is 0 until the first switch to the menu, and any value but 2 is
// play, as the original's flags were.
PassOutcome run_pass(GameState& state, Console& console) {
  // Drawing goes to page 1 while page 0 is shown, so a half-drawn pass is not seen; show_page
  // copies the result across.
  console.screen.set_screen_mode(console::graphics_mode, 1, 0);
  if (state.game_mode == 2) return menu_pass(state, console);
  const PassEnd end = play_pass(state, console);
  return {PassKind::play, end, state.last_key};
}

// A bounce or a cleared field ends the pass before the page copy, so that
// pass is never shown and the screen keeps the picture before it, as the
// original did.
PassEnd play_pass(GameState& state, Console& console) {
  read_keys(state, console.keyboard);
  draw_background(console.screen);
  clamp_paddle(state);
  draw_paddle(state, console.screen);
  // Stones are drawn and probed before the ball is drawn, so the ball's new picture cannot disturb
  // those pixel reads. A cut here or in move_ball skips the panel, the loss check and the page
  // copy: the screen keeps the previous picture until a later pass completes.
  if (stone_pass(state, console)) return PassEnd::cut;
  if (move_ball(state, console)) return PassEnd::cut;
  draw_ball(state, console.screen);
  draw_panel(state, console.screen);
  const bool ball_lost = check_ball_loss(state, console.sound);
  finish_pass(state, console, ball_lost);
  return PassEnd::shown;
}

void finish_pass(GameState& state, Console& console, bool ball_lost) {
  // After the last ball is lost, the flag is 1 but ball_lost holds the switch back. The next
  // completed pass without a loss, already showing the reset score and balls, sets 2 and the menu
  // follows.
  if (!ball_lost && state.menu_pending == 1) {
    state.menu_pending = 2;
    state.game_mode = 2;
  }
  show_page(console);
}

void show_page(Console& console) { console.screen.copy_page(1, 0); }

}  // namespace gb::game
