// SPDX-License-Identifier: GPL-2.0-or-later
// The ball: walls, the paddle's zones and what counts as the paddle.
#include "fixture.h"
#include "game/ball.h"
#include "game/paddle.h"

namespace gb::game::testing {
namespace {

// Checks how the ball rebounds by laying out each case in the shared fixture and calling
// paddle_hit or move_ball directly, without running a whole pass. Directions are codes, not signs:
// 1 is right or down, 2 is left or up, and the step sizes are held apart from them. Every table
// row starts from prepare_play, which resets ball and paddle, so a case's own values must be set
// after it.
class BallTest : public ::testing::Test, public GameFixture {};

// Offsets 0 to 7, 8 to 16, 25 to 32 and 33 to 40 have steps of their own, ends included. The
// others tried, the centre, gaps such as 7.5 and points outside such as -0.5, give steps of 2 and
// keep dir_x.
TEST_F(BallTest, PaddleZonesSetStepsAndDirection) {
  struct Case {
    float offset;
    float step_y, step_x, dir_x;
  };
  // The ball comes in moving left (2); 0 in dir_x marks the direction kept.
  const Case cases[] = {
      {0, 1.2f, 2.8f, 2},    {7, 1.2f, 2.8f, 2},  {7.5f, 2, 2, 0},      {8, 1.5f, 2.5f, 2},
      {16, 1.5f, 2.5f, 2},   {16.5f, 2, 2, 0},    {17, 2, 2, 0},        {24, 2, 2, 0},
      {24.5f, 2, 2, 0},      {25, 1.5f, 2.5f, 1}, {32, 1.5f, 2.5f, 1},  {32.5f, 2, 2, 0},
      {33, 1.2f, 2.8f, 1},   {40, 1.2f, 2.8f, 1}, {-0.5f, 2, 2, 0},     {40.5f, 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    prepare_play();
    state.paddle_x = 100;
    // The offset is taken 5 to the right of ball_x: for offset 7 the ball stands at 102, and 102 +
    // 5 - 100 = 7.
    place_ball(95 + c.offset, 170, 2, 1);
    // No case expects 1.5 for this step, so a hit that failed to write it would show.
    state.ball_step_x = 1.5f;
    state.ball_step_y = 1.2f;
    paddle_hit(state, sound);
    EXPECT_EQ(state.hit_offset.value(), c.offset);
    EXPECT_EQ(state.ball_step_y.value(), c.step_y);
    EXPECT_EQ(state.ball_step_x.value(), c.step_x);
    EXPECT_EQ(state.ball_dir_x.value(), c.dir_x == 0 ? 2.0f : c.dir_x);
    EXPECT_EQ(state.ball_dir_y.value(), 2.0f);
  }
}

TEST_F(BallTest, WallsBounceOnlyABallMovingTowardsThem) {
  struct Case {
    const char* name;
    float x, y, dir_x, dir_y;
    bool bounced;
    float after_x, after_y, after_dir_x, after_dir_y;
  };
  // A side wall stops the move before y changes; at the top wall x has already gone from 100 to
  // 102.
  const Case cases[] = {
      {"right wall", 240, 100, 1, 1, true, 240, 100, 2, 1},
      {"short of the right wall", 239.5f, 100, 1, 1, false, 241.5f, 102, 1, 1},
      {"beyond the right wall, leaving", 241, 100, 2, 1, false, 239, 102, 2, 1},
      {"left wall", 1, 100, 2, 1, true, 1, 100, 1, 1},
      {"beyond the left wall, leaving", 0, 100, 1, 1, false, 2, 102, 1, 1},
      {"top wall, after the horizontal move", 100, 1, 1, 2, true, 102, 1, 1, 1},
      {"short of the top wall", 100, 1.5f, 1, 2, false, 102, -0.5f, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare_play();
    place_ball(c.x, c.y, c.dir_x, c.dir_y);
    // prepare_play does not empty the log, so entries from earlier rows must be discounted.
    const std::size_t sounds_before = sounds.entries.size();
    EXPECT_EQ(move_ball(state, console), c.bounced);
    EXPECT_EQ(state.ball_x.value(), c.after_x);
    EXPECT_EQ(state.ball_y.value(), c.after_y);
    EXPECT_EQ(state.ball_dir_x.value(), c.after_dir_x);
    EXPECT_EQ(state.ball_dir_y.value(), c.after_dir_y);
    EXPECT_EQ(sounds.entries.size(), sounds_before + (c.bounced ? 2 : 0));
  }
}

// The bottom probe after the horizontal move: (150, 186) lies in the red
// dome, (150, 184) on its light-red outline.
TEST_F(BallTest, OnlyRedStopsABallAndOnlyWhileItMovesDown) {
  struct Case {
    const char* name;
    float y, dir_y;
    std::uint8_t colour_below;
    bool bounced;
  };
  const Case cases[] = {
      {"down onto red", 176, 1, 4, true},
      {"up through red", 176, 2, 4, false},
      {"down onto the light-red outline", 174, 1, 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare_play();
    // prepare_play blacks out the page, so without this there would be no red to hit.
    draw_paddle(state, screen);
    ASSERT_EQ(drawn(150, static_cast<int>(c.y) + 10), c.colour_below);
    place_ball(143, c.y, 1, c.dir_y);
    EXPECT_EQ(move_ball(state, console), c.bounced);
    EXPECT_EQ(state.ball_x.value(), 145.0f);
    if (c.bounced) {
      EXPECT_EQ(state.ball_dir_y.value(), 2.0f);
      EXPECT_EQ(state.ball_y.value(), c.y);
      // 145 + 5 - 130, with the paddle where prepare_play puts it.
      EXPECT_EQ(state.hit_offset.value(), 20.0f);
    } else {
      EXPECT_EQ(state.ball_y.value(), c.y + (c.dir_y == 1 ? 2 : -2));
    }
  }
}

}  // namespace
}  // namespace gb::game::testing
