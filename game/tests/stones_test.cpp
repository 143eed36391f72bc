// SPDX-License-Identifier: GPL-2.0-or-later
// Stone hits: scoring, the ball's new direction, broken stones and a cleared
// field.
#include "fixture.h"
#include "game/stones.h"

namespace gb::game::testing {
namespace {

class StonesTest : public ::testing::Test, public GameFixture {
 protected:
  int notes_with_divisor(std::uint16_t divisor) const {
    int count = 0;
    for (const console::SoundEntry& e : sounds.entries) count += e.kind == console::SoundKind::note && e.divisor == divisor;
    return count;
  }
};

constexpr std::uint16_t g_note = 760;

TEST_F(StonesTest, GeneratedFieldStaysInTheGridAndStands) {
  prepare_play();
  generate_stones(state, random);
  for (std::int16_t i = 0; i <= 30; ++i) {
    EXPECT_GE(state.stone_col[i], 0);
    EXPECT_LE(state.stone_col[i], 24);
    EXPECT_GE(state.stone_row[i], 0);
    EXPECT_LE(state.stone_row[i], 11);
    EXPECT_EQ(state.stone_state[i], 1);
  }
  // From the start state the first draws are 0.7055475 and 0.5334240:
  // column floor(17.64) and row floor(6.40).
  EXPECT_EQ(state.stone_col[0], 17);
  EXPECT_EQ(state.stone_row[0], 6);
}

// Stones 0 and 1 share the cell under the bottom probe: both break.
TEST_F(StonesTest, TwoStonesInOneCellBreakTogether) {
  prepare_play();
  place_stone(0, 10, 5);
  place_stone(1, 10, 5);
  place_ball(100, 47, 1, 1);  // bottom probe at (105, 57), inside the disc at (105, 55)
  ASSERT_EQ(pass().end, PassEnd::shown);
  EXPECT_EQ(state.stones_left.value(), 29.0f);
  EXPECT_EQ(state.score.value(), 20.0f);
  EXPECT_EQ(state.stone_state[0], 2);
  EXPECT_EQ(state.stone_state[1], 2);
  EXPECT_EQ(notes_with_divisor(g_note), 2);
  EXPECT_EQ(state.ball_dir_y.value(), 2.0f);
  EXPECT_EQ(display.last_shown[55 * ports::page_width + 105], green);  // erased
}

TEST_F(StonesTest, OneStoneUnderTwoProbesScoresTwiceAndSetsBothDirections) {
  prepare_play();
  place_stone(0, 5, 5);       // disc centred at (55, 55)
  place_ball(47, 47, 1, 1);   // bottom probe (52, 57), right probe (57, 52)
  ASSERT_EQ(pass().end, PassEnd::shown);
  EXPECT_EQ(state.score.value(), 20.0f);
  EXPECT_EQ(state.stones_left.value(), 30.0f);
  EXPECT_EQ(state.ball_dir_x.value(), 2.0f);
  EXPECT_EQ(state.ball_dir_y.value(), 2.0f);
  EXPECT_EQ(notes_with_divisor(g_note), 1);
}

// Opposite probes find two stones in one pass: the stones are probed in index
// order, so the direction that the higher index sets stands.
TEST_F(StonesTest, HigherStoneSetsTheFinalDirection) {
  struct Cell {
    std::int16_t col, row;
  };
  struct Case {
    const char* name;
    float ball_x, ball_y;
    Cell first, second;
    Single GameState::*direction;
    float expected;
  };
  const Cell below{10, 5}, above{10, 4}, right{10, 5}, left{9, 5};
  const Case cases[] = {
      {"bottom then top", 100, 47, below, above, &GameState::ball_dir_y, 1},  // down
      {"top then bottom", 100, 47, above, below, &GameState::ball_dir_y, 2},  // up
      {"right then left", 95, 50, right, left, &GameState::ball_dir_x, 1},    // right
      {"left then right", 95, 50, left, right, &GameState::ball_dir_x, 2},    // left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare_play();
    place_stone(0, c.first.col, c.first.row);
    place_stone(1, c.second.col, c.second.row);
    place_ball(c.ball_x, c.ball_y, 1, 1);
    state.*c.direction = 0;
    EXPECT_FALSE(stone_pass(state, console));
    EXPECT_EQ((state.*c.direction).value(), c.expected);
    EXPECT_EQ(state.score.value(), 20.0f);
    EXPECT_EQ(state.stones_left.value(), 29.0f);
  }
}

TEST_F(StonesTest, StoneHitInABouncingPassIsBrokenAllTheSame) {
  prepare_play();
  place_stone(0, 0, 5);     // disc centred at (5, 55)
  place_ball(1, 47, 2, 1);  // bottom probe (6, 57); the left wall bounces the ball
  EXPECT_EQ(pass().end, PassEnd::cut);
  EXPECT_EQ(state.stone_state[0], 2);
  EXPECT_EQ(state.score.value(), 10.0f);
  EXPECT_EQ(state.ball_dir_x.value(), 1.0f);
  EXPECT_EQ(state.ball_dir_y.value(), 2.0f);
}

TEST_F(StonesTest, LastStoneClearsTheFieldWithItsTuneAndIsNotShown) {
  prepare_play();
  ASSERT_EQ(pass().end, PassEnd::shown);
  const Page before = display.last_shown;
  const int shows = display.shows;
  sounds.entries.clear();

  break_all_stones_but(0);
  place_stone(0, 10, 5);
  place_ball(100, 47, 1, 1);
  state.stones_left = 1;
  state.score = 300;
  state.balls = 2;
  state.menu_choice = 2;
  EXPECT_EQ(pass().end, PassEnd::cut);
  EXPECT_EQ(display.shows, shows);
  EXPECT_EQ(display.last_shown, before);

  struct Entry {
    int kind, duration, divisor;
  };
  std::vector<Entry> expected{{1, 25, g_note}, {0, 3, 18}, {1, 52, 677}, {0, 7, 18}};
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), {{1, 52, 603}, {0, 7, 18}});
  for (int i = 0; i < 4; ++i) expected.insert(expected.end(), {{1, 52, 1139}, {0, 7, 18}});
  expected.insert(expected.end(), {{1, 25, 677}, {0, 3, 18}});  // the new field's bounce note
  ASSERT_EQ(sounds.entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<int>(sounds.entries[i].kind), expected[i].kind);
    EXPECT_EQ(sounds.entries[i].duration, expected[i].duration);
    EXPECT_EQ(sounds.entries[i].divisor, expected[i].divisor);
  }

  // A new field; score and balls carry over.
  EXPECT_EQ(state.stones_left.value(), 31.0f);
  EXPECT_EQ(state.score.value(), 310.0f);
  EXPECT_EQ(state.balls.value(), 2.0f);
  EXPECT_EQ(state.ball_x.value(), 1.0f);
  EXPECT_EQ(state.ball_y.value(), 1.0f);
  EXPECT_EQ(state.ball_dir_x.value(), 2.0f);
  EXPECT_EQ(state.ball_dir_y.value(), 1.0f);
  EXPECT_EQ(state.paddle_x.value(), 130.0f);
  EXPECT_EQ(state.menu_choice.value(), 0.0f);
  for (std::int16_t i = 0; i <= 30; ++i) EXPECT_EQ(state.stone_state[i], 1);
}

// The search for a standing stone covers every index, the first included.
TEST_F(StonesTest, FieldIsNotClearedWhileAnyStoneStands) {
  for (const std::int16_t kept : {0, 30}) {
    SCOPED_TRACE(kept);
    prepare_play();
    break_all_stones_but(kept);
    const std::int16_t hit = kept == 0 ? 30 : 0;
    place_stone(hit, 10, 5);
    place_ball(100, 47, 1, 1);
    EXPECT_EQ(pass().end, PassEnd::shown);
    EXPECT_EQ(state.stone_state[hit], 2);
    EXPECT_EQ(state.stone_state[kept], 1);
    EXPECT_EQ(state.stones_left.value(), 30.0f);
  }
}

}  // namespace
}  // namespace gb::game::testing
