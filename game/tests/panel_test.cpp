// SPDX-License-Identifier: GPL-2.0-or-later
// The status panel, and a lost ball with its tone sweep.
#include <memory>

#include "console/draw.h"
#include "console/fill.h"
#include "console/text.h"
#include "fixture.h"
#include "game/panel.h"

namespace gb::game::testing {
namespace {

constexpr std::uint8_t blue = 1;
constexpr int icon_x[] = {275, 290, 305};

class PanelTest : public ::testing::Test, public GameFixture {
 protected:
  int icons_shown(const Page& page) const {
    int count = 0;
    for (const int x : icon_x) count += page[23 * ports::page_width + x] == blue;
    return count;
  }
};

// The panel as a pass with these values draws it, on a page of its own.
Page panel_for(float balls, float score, float stones_left) {
  auto reference = std::make_unique<GameFixture>();
  reference->prepare_play();
  reference->state.balls = balls;
  reference->state.score = score;
  reference->state.stones_left = stones_left;
  draw_panel(reference->state, reference->screen);
  return reference->drawing_copy();
}

bool same_panel(const Page& a, const Page& b) {
  for (int y = 0; y < ports::page_height; ++y)
    for (int x = 250; x < ports::page_width; ++x)
      if (a[y * ports::page_width + x] != b[y * ports::page_width + x]) return false;
  return true;
}

// The frame, its bevel and the labels are drawn once and copied after that:
// over a page that held anything, each pass must leave the pixels, the last
// point, the text colour and the cursor that drawing them all gives.  With
// one ball left, so that no icon is drawn.
TEST_F(PanelTest, FixedPartIsTheSameAsDrawingItOverAnyPage) {
  auto reference = std::make_unique<GameFixture>();
  reference->prepare_play();
  console::Screen& r = reference->screen;
  const auto print = [&r](std::int16_t colour, std::int16_t row, std::int16_t column) {
    console::set_text_colour(r, colour);
    console::locate(r, row, column);
  };
  console::draw_line(r, {320, 0}, {250, 200}, 0, console::filled_box);
  console::draw_line(r, {319, 0}, {250, 199}, 7, console::box_outline);
  console::draw_line(r, {319, 0}, {260, 190}, 7, console::box_outline);
  console::flood_fill(r, {255, 100}, 8, 7);
  console::draw_line(r, {250, 199}, {260, 189}, 7, console::plain_line);
  print(15, 2, 35);
  console::print_text(r, "BALLS");
  print(15, 5, 35);
  console::print_text(r, "SCORE");
  print(2, 6, 35);
  console::print_number(r, Single(1234));
  print(15, 8, 34);
  console::print_text(r, "STONES");
  print(14, 9, 35);
  console::print_number(r, Single(7));
  for (const int pass : {0, 1, 2}) {
    SCOPED_TRACE(pass);
    prepare_play();
    for (int i = 0; i < ports::page_pixels; ++i)
      screen.drawing_page().pixels[i] = static_cast<std::uint8_t>((i * (7 + pass) + i / 320) % 16);
    state.balls = 1;
    state.score = 1234;
    state.stones_left = 7;
    draw_panel(state, screen);
    for (int y = 0; y < ports::page_height; ++y)
      for (int x = 250; x < ports::page_width; ++x)
        ASSERT_EQ(drawn(x, y), reference->drawn(x, y)) << x << "," << y;
    EXPECT_EQ(screen.state().last_point, (console::Point{260, 189}));
    EXPECT_EQ(screen.state().text_colour, r.state().text_colour);
    EXPECT_EQ(screen.state().cursor.row, r.state().cursor.row);
    EXPECT_EQ(screen.state().cursor.column, r.state().cursor.column);
  }
}

TEST_F(PanelTest, IconsShowTheSpareBalls) {
  for (const int balls : {4, 3, 2, 1}) {
    SCOPED_TRACE(balls);
    prepare_play();
    state.balls = balls;
    draw_panel(state, screen);
    EXPECT_EQ(icons_shown(drawing_copy()), balls - 1);
  }
}

TEST_F(PanelTest, LabelsAndValuesStandInTheirCells) {
  prepare_play();
  state.score = 1234;
  state.stones_left = 7;
  draw_panel(state, screen);
  const Page page = drawing_copy();
  EXPECT_EQ(drawn(255, 100), 8);  // the bevel strip
  EXPECT_EQ(drawn(255, 195), 8);
  EXPECT_GT(cell_pixels(page, 2, 35, 15), 0);    // B of BALLS
  EXPECT_GT(cell_pixels(page, 8, 34, 15), 0);    // S of STONES
  EXPECT_GT(cell_pixels(page, 6, 36, green), 0);  // 1 of 1234
  EXPECT_GT(cell_pixels(page, 6, 39, green), 0);  // 4 of 1234
  EXPECT_EQ(cell_pixels(page, 6, 35, green), 0);  // the sign place
  EXPECT_GT(cell_pixels(page, 9, 36, yellow), 0);
}

// From 10000 on the score no longer fits after column 34 and moves to the
// start of the next row, at the left edge of the playfield.
TEST_F(PanelTest, LargeScorePrintsAtRowSevenColumnOne) {
  struct Case {
    float score;
    int row, first_digit_column;
  };
  for (const Case c : {Case{9999, 6, 36}, Case{10000, 7, 2}}) {
    SCOPED_TRACE(c.score);
    prepare_play();
    state.score = c.score;
    draw_panel(state, screen);
    const Page page = drawing_copy();
    EXPECT_GT(cell_pixels(page, c.row, c.first_digit_column, green), 0);
    EXPECT_EQ(cell_pixels(page, 13 - c.row, 2, green), 0);  // nothing on the other row
  }
}

TEST_F(PanelTest, LostBallIsShownAfterTheSweepWithTheOldCountAndScore) {
  prepare_play();
  place_ball(100, 299, 1, 1);
  state.balls = 3;
  state.score = 120;
  state.stones_left = 20;
  const int shows = display.shows;
  EXPECT_EQ(pass().end, PassEnd::shown);
  EXPECT_EQ(display.shows, shows + 1);

  ASSERT_EQ(sounds.entries.size(), 401u);
  EXPECT_EQ(display.sounds_at_last_show, 401u);
  for (int f = 100; f <= 500; ++f) {
    const console::SoundEntry& e = sounds.entries[f - 100];
    EXPECT_EQ(e.kind, console::SoundKind::note);
    EXPECT_EQ(e.duration, 3);
    EXPECT_EQ(e.divisor, 1193180 / f);
  }
  EXPECT_TRUE(same_panel(display.last_shown, panel_for(3, 120, 20)));
  EXPECT_EQ(state.balls.value(), 2.0f);
  EXPECT_EQ(state.score.value(), 120.0f);
  EXPECT_EQ(state.ball_x.value(), 0.0f);
  EXPECT_EQ(state.ball_y.value(), 0.0f);
  EXPECT_EQ(state.ball_dir_x.value(), 1.0f);
  EXPECT_EQ(state.ball_dir_y.value(), 1.0f);
  EXPECT_EQ(state.game_mode.value(), 1.0f);
}

TEST_F(PanelTest, GameOverKeepsTheFieldAndResetsScoreAndBalls) {
  prepare_play();
  place_stone(3, 7, 2, 2);
  place_ball(100, 299, 1, 1);
  state.balls = 1;
  state.score = 50;
  state.stones_left = 30;
  EXPECT_EQ(pass().end, PassEnd::shown);
  EXPECT_TRUE(same_panel(display.last_shown, panel_for(1, 50, 30)));
  EXPECT_EQ(state.score.value(), 0.0f);
  EXPECT_EQ(state.balls.value(), 4.0f);
  EXPECT_EQ(state.menu_pending.value(), 1.0f);
  EXPECT_EQ(state.game_mode.value(), 1.0f);  // the losing pass skips the menu switch
  EXPECT_EQ(state.stones_left.value(), 30.0f);
  EXPECT_EQ(state.stone_state[3], 2);
  EXPECT_EQ(state.stone_col[3], 7);
  EXPECT_EQ(sounds.entries.size(), 401u);

  // The next completed pass shows score 0 with three icons, then the menu opens.
  EXPECT_EQ(pass().end, PassEnd::shown);
  EXPECT_TRUE(same_panel(display.last_shown, panel_for(4, 0, 30)));
  EXPECT_EQ(pass().kind, PassKind::menu);
}

TEST_F(PanelTest, BallBelowThePageIsNotLostUntilPastThreeHundred) {
  prepare_play();
  place_ball(100, 298, 1, 1);
  EXPECT_EQ(pass().end, PassEnd::shown);
  EXPECT_EQ(state.ball_y.value(), 300.0f);
  EXPECT_EQ(state.balls.value(), 4.0f);
  EXPECT_TRUE(sounds.entries.empty());
}

}  // namespace
}  // namespace gb::game::testing
