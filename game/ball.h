// SPDX-License-Identifier: GPL-2.0-or-later
// The ball: its probe points, the walls, the paddle's five zones, its drawing.
#pragma once

#include <array>

#include "console/console.h"
#include "game/state.h"

namespace gb::game {

// A point on the edge of the ball's 10 by 10 probe square, measured from its
// top-left corner, and the direction that a stone found there sets.
struct StoneProbe {
  int dx;
  int dy;
  Single GameState::*direction;
  Single away;
};

// Bottom, right, left, top: the order in which their direction writes land.
inline constexpr std::array<StoneProbe, 4> stone_probes{{
    {5, 10, &GameState::ball_dir_y, 2},  // up
    {10, 5, &GameState::ball_dir_x, 2},  // left
    {0, 5, &GameState::ball_dir_x, 1},   // right
    {5, 0, &GameState::ball_dir_y, 1},   // down
}};

// The pixels of the probes where the ball stands, in the order of
// stone_probes.  The ball stands still while a pass draws its stones, so
// their probes read the same points all through it.
using StoneProbePoints = std::array<console::Point, stone_probes.size()>;
StoneProbePoints stone_probe_points(const GameState& state);

// Reads the probe's pixel (`at`, its point) on the drawing page; on stone
// yellow it turns the ball away and reports the hit.
bool stone_probe_hits(GameState& state, const console::Screen& screen, const StoneProbe& probe, console::Point at);

// The walls, the horizontal move, the paddle, the vertical move.  True when
// the ball bounced: the bounce note is queued and the pass is cut.
bool move_ball(GameState& state, console::Console& console);

// The ball landed on the paddle: the zone of hit_offset sets the new steps.
void paddle_hit(GameState& state, console::Sound& sound);

void draw_ball(const GameState& state, console::Screen& screen);

// "mb l40 a": every bounce and every new field.
void play_bounce_note(console::Sound& sound);

}  // namespace gb::game
