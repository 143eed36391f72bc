// SPDX-License-Identifier: GPL-2.0-or-later
// The paddle's keys and limits.
#include "fixture.h"
#include "game/paddle.h"

namespace gb::game::testing {
namespace {

// Drives the paddle through the key buffer: a key is pushed, read_keys takes it and moves the
// paddle by 8, and clamp_paddle follows so that the limits hold, x from 2 to 210 and y from 126 to
// 190. The drawing test looks at the page instead, at pixels just inside and just outside the
// shape.
class PaddleTest : public ::testing::Test, public GameFixture {};

TEST_F(PaddleTest, KeysMoveThePaddleWithinItsLimits) {
  struct Case {
    const char* name;
    float x, y;
    ports::KeyEvent key;
    float after_x, after_y;
  };
  // 'K' has the character code 0x4B, which is also the left arrow's scan code, so that row fails
  // if the two fields of a key event are mixed up.
  const Case cases[] = {
      {"left", 130, 190, keys::left, 122, 190},
      {"left limit kept", 2, 190, keys::left, 2, 190},
      {"to the left limit", 10, 190, keys::left, 2, 190},
      {"right limit kept", 210, 190, keys::right, 210, 190},
      {"to the right limit", 202, 190, keys::right, 210, 190},
      {"top limit kept", 130, 126, keys::up, 130, 126},
      {"to the top limit", 130, 134, keys::up, 130, 126},
      {"bottom limit kept", 130, 190, keys::down, 130, 190},
      {"up", 130, 190, keys::up, 130, 182},
      {"a capital K is no arrow", 130, 190, ports::KeyEvent{'K', 0x25}, 130, 190},
      {"Enter does nothing", 130, 190, keys::enter, 130, 190},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare_play();
    state.paddle_x = c.x;
    state.paddle_y = c.y;
    press(c.key);
    read_keys(state, keyboard);
    clamp_paddle(state);
    EXPECT_EQ(state.paddle_x.value(), c.after_x);
    EXPECT_EQ(state.paddle_y.value(), c.after_y);
    EXPECT_EQ(state.game_mode.value(), 1.0f);
  }
}

TEST_F(PaddleTest, OneKeyPerPassAndEscTakesNoOther) {
  prepare_play();
  press(keys::esc);
  press(keys::left);
  // Takes Esc alone; the left arrow stays in the buffer until the next call, which moves the
  // paddle from 130 to 122.
  read_keys(state, keyboard);
  EXPECT_EQ(state.game_mode.value(), 2.0f);
  EXPECT_EQ(state.paddle_x.value(), 130.0f);
  read_keys(state, keyboard);
  EXPECT_EQ(state.paddle_x.value(), 122.0f);
}

TEST_F(PaddleTest, BarAndDomeTakeTheirColours) {
  prepare_play();
  draw_paddle(state, screen);
  EXPECT_EQ(drawn(130, 195), 4);  // the bar's corners
  EXPECT_EQ(drawn(170, 192), 4);
  // The bar covers x 130 to 170, both ends included, so 171 is the first black column.
  EXPECT_EQ(drawn(171, 192), 0);
  EXPECT_EQ(drawn(150, 184), 12);  // the top of the dome's outline
  EXPECT_EQ(drawn(150, 187), 4);   // the filled dome
  EXPECT_EQ(drawn(150, 183), 0);
}

}  // namespace
}  // namespace gb::game::testing
