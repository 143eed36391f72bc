// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/stones.h"

#include "console/circle.h"
#include "console/fill.h"
#include "console/rounding.h"
#include "game/ball.h"
#include "game/colours.h"
#include "game/loop.h"

namespace gb::game {

using console::round_int;

namespace {

constexpr std::int16_t standing = 1;
constexpr std::int16_t broken = 2;

// The centre of the stone's cell, in 16-bit integer arithmetic.
console::Point stone_centre(const GameState& state, std::int16_t i) {
  return {static_cast<std::int16_t>(state.stone_col[i] * 10 + 5),
          static_cast<std::int16_t>(state.stone_row[i] * 10 + 5)};
}

// An outline, then a fill bounded by that outline's colour: a stone in
// yellow, a broken one erased in the background green.
void draw_disc(console::Screen& screen, console::Point centre, std::int16_t colour) {
  console::draw_circle(screen, centre, 5, colour);
  console::flood_fill(screen, centre, colour, colour);
}

bool any_stone_standing(const GameState& state) {
  return console::count_from_zero(state.last_stone, [&](std::int16_t j) { return state.stone_state[j] == standing; });
}

// Every probe that finds stone yellow turns the ball, breaks the stone and
// scores, whatever the other probes found: a stone that two probes find
// scores 20, as in the original.
void probe_stone(GameState& state, const console::Screen& screen, std::int16_t i, const StoneProbePoints& points) {
  for (std::size_t k = 0; k < stone_probes.size(); ++k) {
    if (!stone_probe_hits(state, screen, stone_probes[k], points[k])) continue;
    state.stone_state[i] = broken;
    state.score = state.score + 10;
  }
}

}  // namespace

// Cells are drawn at random with no test for one already taken: two stones in
// one cell look like one and break together, scoring twice, as in the
// original.
void generate_stones(GameState& state, console::Random& random) {
  console::count_from_zero(state.last_stone, [&](std::int16_t i) {
    const Single col = console::floor_int(random.random_unit() * 25);
    const Single row = console::floor_int(random.random_unit() * 12);
    state.stone_col[i] = round_int(col);
    state.stone_row[i] = round_int(row);
    state.stone_state[i] = standing;
    return false;
  });
}

// The probes see only the stones drawn so far in this pass, and a stone
// broken here stays broken when the ball's bounce then cuts the pass, as in
// the original.
bool stone_pass(GameState& state, console::Console& console) {
  // Only a field cleared (by break_stone, which then ends the pass) moves the ball.
  const StoneProbePoints points = stone_probe_points(state);
  return console::count_from_zero(state.last_stone, [&](std::int16_t i) {  // the bound is read once
    if (state.stone_state[i] == broken) return false;
    draw_disc(console.screen, stone_centre(state, i), colour::yellow);
    probe_stone(state, console.screen, i, points);
    return state.stone_state[i] == broken && break_stone(state, console, i);
  });
}

bool break_stone(GameState& state, console::Console& console, std::int16_t i) {
  state.stones_left = state.stones_left - 1;
  draw_disc(console.screen, stone_centre(state, i), colour::green);
  console.sound.play_music("g");
  if (any_stone_standing(state)) return false;
  console.sound.play_music("l20 abbbcccc");
  new_field(state, console);
  return true;
}

}  // namespace gb::game
