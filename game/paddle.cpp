// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/paddle.h"

#include "console/circle.h"
#include "console/draw.h"
#include "console/fill.h"
#include "game/colours.h"
#include "game/key_strings.h"

namespace gb::game {

namespace {

constexpr int paddle_step = 8;
constexpr int bar_length = 40;

// The upper half of an ellipse 20 pixels to each side and 6 high.
constexpr console::ArcArgs dome_arc{Single(0), Single(3.14f), Single(0.3f)};
// Half of bar_length, so that the dome, centred at paddle_x + 20, spans the bar exactly.
constexpr int dome_radius = 20;

// The dome's points depend on its radius and angles only: worked out once,
// through the same sine, and drawn at the paddle's place in every pass.
void draw_dome(const GameState& state, console::Screen& screen, std::int16_t colour) {
  static const console::ArcPoints dome(dome_radius, dome_arc);
  dome.draw(screen, console::at(state.paddle_x + 20, state.paddle_y), colour);
}

}  // namespace

// Only the two-byte arrow strings move the paddle: a capital K, M, H or P
// typed as a letter is one byte and does nothing, as in the original.
void read_keys(GameState& state, console::Keyboard& keyboard) {
  // Kept in the state because run_pass reports it after the pass has ended.
  state.last_key = keyboard.poll_key();
  if (state.last_key == left_key) {
    state.paddle_x = state.paddle_x + (-paddle_step);
  } else if (state.last_key == right_key) {
    state.paddle_x = state.paddle_x + paddle_step;
  } else if (state.last_key == up_key) {
    state.paddle_y = state.paddle_y + (-paddle_step);
  } else if (state.last_key == down_key) {
    state.paddle_y = state.paddle_y + paddle_step;
  } else if (state.last_key == esc_key) {
    // The current play pass still runs to its end; run_pass looks at game_mode again only at the
    // next one.
    state.game_mode = 2;
  }
}

// The sums are compared unrounded, before anything is stored.  A step past a
// limit is taken back, not cut short, so the bar stops at x 2 on the left and
// never reaches 0, as the original did.
void clamp_paddle(GameState& state) {
  // One step is undone, which is enough because this runs after each read_keys and moves at most
  // 8. From the start at x 130 the paddle reaches 210, where the bar ends at 250; the next step
  // gives 258 and is taken back. Changing the start position or the step shifts these stopping
  // places.
  if (state.paddle_x + bar_length > 250) state.paddle_x = state.paddle_x + (-paddle_step);
  if (state.paddle_x < 0) state.paddle_x = state.paddle_x + paddle_step;
  if (state.paddle_y > 192) state.paddle_y = state.paddle_y + (-paddle_step);
  if (state.paddle_y < 120) state.paddle_y = state.paddle_y + paddle_step;
}

void draw_paddle(const GameState& state, console::Screen& screen) {
  console::draw_line(screen, console::at(state.paddle_x, state.paddle_y + 5),
                     console::at(state.paddle_x + bar_length, state.paddle_y), colour::red,
                     console::filled_box);
  draw_dome(state, screen, colour::red);
  // The fill starts just above the bar and is held in by the red arc and the red bar, so both must
  // be drawn first. The light red arc comes last, since it replaces the red edge that the fill
  // needs.
  console::flood_fill(screen, console::at(state.paddle_x + 20, state.paddle_y - 2), colour::red);
  draw_dome(state, screen, colour::light_red);
}

}  // namespace gb::game
