// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/ball.h"

#include "console/circle.h"
#include "console/draw.h"
#include "console/fill.h"
#include "game/colours.h"

namespace gb::game {

namespace {

constexpr int right_wall = 240;  // the ball's right edge then meets the panel
constexpr int left_wall = 1;
constexpr int top_wall = 1;
constexpr int ball_radius = 5;

// Where the ball lands on the paddle, measured from the bar's left end, and
// what it leaves with.  The bounds are inclusive; offsets between two zones
// (7.5, 16.5, 24.5, 32.5), or off the bar, keep the steps of 1 + step_bonus
// and the direction, as the original did.  The middle zone keeps the
// direction too.
struct PaddleZone {
  Single low;
  Single high;
  Single step_y;  // added to step_bonus
  Single step_x;
  Single dir_x;  // 0: the horizontal direction stays
};

constexpr std::array<PaddleZone, 5> paddle_zones{{
    {0, 7, 0.2f, 1.8f, 2},
    {8, 16, 0.5f, 1.5f, 2},
    {17, 24, 1, 1, 0},
    {25, 32, 0.5f, 1.5f, 1},
    {33, 40, 0.2f, 1.8f, 1},
}};

// The pixel at (dx, dy) from the ball's corner, as a probe reads it.
console::Point point_at_ball(const GameState& state, int dx, int dy) {
  return console::at(state.ball_x + dx, state.ball_y + dy);
}

std::int16_t read_at_ball(const GameState& state, const console::Screen& screen, int dx, int dy) {
  return console::read_pixel(screen, point_at_ball(state, dx, dy));
}

console::Point ball_centre(const GameState& state) {
  return console::at(state.ball_x + ball_radius, state.ball_y + ball_radius);
}

// Directions are set, never toggled: a bounce writes the one pointing away,
// and where several probes write in one pass the last stands, as in the
// original.
bool bounce(Single& direction, int away, console::Sound& sound) {
  direction = away;
  play_bounce_note(sound);
  return true;
}

bool bounce_off_side_walls(GameState& state, console::Sound& sound) {
  if (state.ball_x >= right_wall && state.ball_dir_x == 1) return bounce(state.ball_dir_x, 2, sound);
  if (state.ball_x <= left_wall && state.ball_dir_x == 2) return bounce(state.ball_dir_x, 1, sound);
  return false;
}

void move_horizontally(GameState& state) {
  if (state.ball_dir_x == 1) state.ball_x = state.ball_x + state.ball_step_x;
  if (state.ball_dir_x == 2) state.ball_x = state.ball_x - state.ball_step_x;
}

// The pixel under the bottom probe is read in every pass that gets here, but
// only a ball moving down lands: one moving up passes through the paddle.
// Only the red of the bar and the dome counts, not the light-red outline of
// the dome.  Both as the original did.
bool lands_on_paddle(const GameState& state, const console::Screen& screen) {
  const bool moving_down = state.ball_dir_y == 1;
  const std::int16_t below = read_at_ball(state, screen, 5, 10);
  return moving_down && below == colour::red;
}

bool bounce_off_top_wall(GameState& state, console::Sound& sound) {
  return state.ball_y <= top_wall && state.ball_dir_y == 2 && bounce(state.ball_dir_y, 1, sound);
}

void move_vertically(GameState& state) {
  if (state.ball_dir_y == 1) state.ball_y = state.ball_y + state.ball_step_y;
  if (state.ball_dir_y == 2) state.ball_y = state.ball_y - state.ball_step_y;
}

}  // namespace

StoneProbePoints stone_probe_points(const GameState& state) {
  StoneProbePoints points;
  for (std::size_t k = 0; k < stone_probes.size(); ++k)
    points[k] = point_at_ball(state, stone_probes[k].dx, stone_probes[k].dy);
  return points;
}

bool stone_probe_hits(GameState& state, const console::Screen& screen, const StoneProbe& probe, console::Point at) {
  if (console::read_pixel(screen, at) != colour::yellow) return false;
  state.*probe.direction = probe.away;
  return true;
}

bool move_ball(GameState& state, console::Console& console) {
  if (bounce_off_side_walls(state, console.sound)) return true;
  move_horizontally(state);
  if (lands_on_paddle(state, console.screen)) {
    paddle_hit(state, console.sound);
    return true;
  }
  if (bounce_off_top_wall(state, console.sound)) return true;
  move_vertically(state);
  return false;
}

void paddle_hit(GameState& state, console::Sound& sound) {
  state.ball_step_y = 1 + state.step_bonus;
  state.ball_step_x = 1 + state.step_bonus;
  state.hit_offset = (5 + state.ball_x) - state.paddle_x;
  for (const PaddleZone& zone : paddle_zones) {
    if (state.hit_offset < zone.low || state.hit_offset > zone.high) continue;
    state.ball_step_y = zone.step_y + state.step_bonus;
    state.ball_step_x = zone.step_x + state.step_bonus;
    if (zone.dir_x != 0) state.ball_dir_x = zone.dir_x;
    break;
  }
  state.ball_dir_y = 2;
  play_bounce_note(sound);
}

void draw_ball(const GameState& state, console::Screen& screen) {
  const console::Point centre = ball_centre(state);
  console::draw_circle(screen, centre, ball_radius, colour::blue);
  console::flood_fill(screen, centre, colour::blue);
}

void play_bounce_note(console::Sound& sound) { sound.play_music("mb l40 a"); }

}  // namespace gb::game
