// SPDX-License-Identifier: GPL-2.0-or-later
// The main menu and the help and about pages.
#include "console/process.h"
#include "fixture.h"

namespace gb::game::testing {
namespace {

class MenuTest : public ::testing::Test, public GameFixture {};

TEST_F(MenuTest, ArrowsMoveTheChoiceAndWrapRound) {
  struct Case {
    float from;
    ports::KeyEvent key;
    float to;
  };
  for (const Case c : {Case{0, keys::up, 3}, Case{3, keys::down, 0}, Case{1, keys::down, 2},
                       Case{2, keys::up, 1}, Case{2, keys::left, 2}, Case{2, keys::letter_a, 2}}) {
    SCOPED_TRACE(c.from);
    prepare_menu(c.from);
    const int shows = display.shows;
    press(c.key);
    const PassOutcome menu = pass();
    EXPECT_EQ(menu.kind, PassKind::menu);
    EXPECT_EQ(menu.end, PassEnd::shown);
    EXPECT_EQ(display.shows, shows + 1);
    EXPECT_EQ(state.menu_choice.value(), c.to);
    EXPECT_EQ(state.game_mode.value(), 2.0f);
  }
}

TEST_F(MenuTest, MenuIsDrawnOverTheLastPlayfield) {
  prepare_play();
  state.menu_pending = 1;
  ASSERT_EQ(pass().end, PassEnd::shown);
  ASSERT_EQ(pass().kind, PassKind::menu);
  const Page& shown = display.last_shown;
  auto at = [&](int x, int y) { return shown[y * ports::page_width + x]; };
  EXPECT_EQ(at(75, 50), 7);    // outer outline
  EXPECT_EQ(at(80, 100), 8);   // shadow strip left of the panel
  EXPECT_EQ(at(150, 130), 0);  // inside the black panel
  EXPECT_EQ(at(50, 150), green);  // the playfield stands behind the menu
  // The entries are printed in the colour the panel left set: yellow.
  EXPECT_GT(cell_pixels(shown, 10, 14, yellow), 0);
}

TEST_F(MenuTest, EscResumesPlayWithoutShowingThePass) {
  prepare_menu(2);
  place_ball(60, 80, 1, 2);
  const int shows = display.shows;
  press(keys::esc);
  const PassOutcome menu = pass();
  EXPECT_EQ(menu.end, PassEnd::cut);
  EXPECT_EQ(display.shows, shows);
  EXPECT_EQ(state.game_mode.value(), 1.0f);
  EXPECT_EQ(state.menu_choice.value(), 2.0f);

  EXPECT_EQ(pass().kind, PassKind::play);
  EXPECT_EQ(state.ball_x.value(), 62.0f);
  EXPECT_EQ(state.ball_y.value(), 78.0f);
}

TEST_F(MenuTest, NewGameStartsAFreshFieldWithoutShowing) {
  prepare_menu(0);
  state.score = 230;
  state.balls = 2;
  state.stones_left = 12;
  const int shows = display.shows;
  press(keys::enter);
  const PassOutcome menu = pass();
  EXPECT_EQ(menu.end, PassEnd::cut);
  EXPECT_EQ(display.shows, shows);
  EXPECT_EQ(state.score.value(), 0.0f);
  EXPECT_EQ(state.balls.value(), 4.0f);
  EXPECT_EQ(state.stones_left.value(), 31.0f);
  EXPECT_EQ(state.game_mode.value(), 1.0f);
  EXPECT_EQ(state.ball_x.value(), 1.0f);
  EXPECT_EQ(state.ball_dir_x.value(), 2.0f);
  int relaid = 0;
  for (std::int16_t i = 0; i <= 30; ++i) relaid += state.stone_col[i] != 24 || state.stone_row[i] != 0;
  EXPECT_GT(relaid, 0);
}

// Up at NEW GAME reaches QUIT; Enter there reports the pass, then ends the program.
TEST_F(MenuTest, QuitIsReportedAndThenEndsTheProgram) {
  class Player final : public PassObserver {
   public:
    explicit Player(console::KeyBuffer& keys) : keys_(keys) {}
    void pass_begins(std::int64_t index) override {
      if (index == 2) keys_.push(keys::up);
      if (index == 3) keys_.push(keys::enter);
    }
    bool pass_ended(const PassReport& r) override {
      ends.push_back(r.end);
      kinds.push_back(r.kind);
      return true;
    }
    std::vector<PassEnd> ends;
    std::vector<PassKind> kinds;

   private:
    console::KeyBuffer& keys_;
  } player(keys_buffer);
  EXPECT_THROW(start_program(state, console, &player), console::ProgramEnd);
  ASSERT_EQ(player.ends.size(), 4u);
  EXPECT_EQ(player.kinds[3], PassKind::menu);
  EXPECT_EQ(player.ends[3], PassEnd::quit);
  EXPECT_EQ(state.menu_choice.value(), 3.0f);
  EXPECT_EQ(display.shows, 2);  // the quitting pass is not shown
}

TEST_F(MenuTest, EnterOnHelpShowsTheMenuOnceMoreThenTheHelpPage) {
  prepare_menu(1);
  const int shows = display.shows;
  press(keys::enter);
  const PassOutcome menu = pass();
  EXPECT_EQ(menu.kind, PassKind::menu);
  EXPECT_EQ(menu.end, PassEnd::shown);
  EXPECT_EQ(display.shows, shows + 1);
  EXPECT_EQ(display.last_shown[50 * ports::page_width + 75], 7);
  EXPECT_EQ(state.help_open.value(), 2.0f);
  EXPECT_EQ(pass().kind, PassKind::help);
}

struct PageCase {
  const char* name;
  Single GameState::*flag;
  PassKind kind;
  std::uint8_t last_colour;  // the text colour the page leaves set
};
const PageCase page_cases[] = {
    {"help", &GameState::help_open, PassKind::help, 12},
    {"about", &GameState::about_open, PassKind::about, 9},
};

TEST_F(MenuTest, PageClosesOnAnyKeyAndTheMenuReturnsAfterOneShownPlayPass) {
  for (const PageCase& page : page_cases) {
    for (const ports::KeyEvent key : {keys::letter_a, keys::enter, keys::esc, keys::up}) {
      SCOPED_TRACE(page.name);
      prepare_menu(1);
      state.*page.flag = 2;
      const PassOutcome idle = pass();
      EXPECT_EQ(idle.kind, page.kind);
      EXPECT_EQ(idle.end, PassEnd::shown);
      EXPECT_EQ((state.*page.flag).value(), 2.0f);
      EXPECT_EQ(display.last_shown[100 * ports::page_width + 160], 0);  // a black page

      press(key);
      const int shows = display.shows;
      const PassOutcome closing = pass();
      EXPECT_EQ(closing.kind, page.kind);
      EXPECT_EQ(closing.end, PassEnd::shown);
      EXPECT_EQ(display.shows, shows + 1);
      EXPECT_EQ((state.*page.flag).value(), 1.0f);
      EXPECT_EQ(state.game_mode.value(), 1.0f);
      EXPECT_EQ(state.menu_pending.value(), 1.0f);

      // The closing key is not seen again; one completed play pass, then the menu.
      const PassOutcome play = pass();
      EXPECT_EQ(play.kind, PassKind::play);
      EXPECT_TRUE(play.key.empty());
      EXPECT_EQ(play.end, PassEnd::shown);
      EXPECT_EQ(pass().kind, PassKind::menu);
    }
  }
}

// Each text row holds glyphs of its own colour only; rows without text stay
// black.  0 marks a black row.
TEST_F(MenuTest, PageRowsStandInTheirColours) {
  struct Case {
    const char* name;
    Single GameState::*flag;
    std::array<std::uint8_t, 25> row_colour;
  };
  const Case cases[] = {
      {"help", &GameState::help_open, {1, 14, 0, 14, 14, 14, 14, 14, 14, 14, 14, 14, 0, 12}},
      {"about", &GameState::about_open, {1, 10, 0, 10, 10, 10, 10, 0, 15, 15, 0, 15, 15, 0, 10, 0, 15, 15, 0, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare_menu(0);
    state.*c.flag = 2;
    pass();
    const Page& shown = display.last_shown;
    for (int row = 1; row <= 25; ++row) {
      SCOPED_TRACE(row);
      const std::uint8_t colour = c.row_colour[row - 1];
      int own = 0, other = 0;
      for (int column = 1; column <= 40; ++column) {
        own += colour == 0 ? 0 : cell_pixels(shown, row, column, colour);
        other += 64 - cell_pixels(shown, row, column, 0) - (colour == 0 ? 0 : cell_pixels(shown, row, column, colour));
      }
      EXPECT_EQ(other, 0);
      if (colour != 0) {
        EXPECT_GT(own, 0);
      }
    }
  }
}

// When the play pass after a page is cut by a bounce and Esc is taken in it,
// no panel has printed since the page, so the entries take the page's colour.
TEST_F(MenuTest, EntriesTakeTheLastPageColourWhenNoPanelPrintedSince) {
  for (const PageCase& page : page_cases) {
    SCOPED_TRACE(page.name);
    prepare_menu(1);
    state.*page.flag = 2;
    press(keys::letter_a);
    ASSERT_EQ(pass().kind, page.kind);
    place_ball(1, 100, 2, 1);
    press(keys::esc);
    ASSERT_EQ(pass().end, PassEnd::cut);
    ASSERT_EQ(pass().kind, PassKind::menu);
    const Page drawn = drawing_copy();
    EXPECT_GT(cell_pixels(drawn, 10, 14, page.last_colour), 0);  // the N of NEW GAME
    EXPECT_GT(cell_pixels(drawn, 16, 14, page.last_colour), 0);  // the Q of QUIT
    EXPECT_EQ(cell_pixels(drawn, 10, 14, yellow), 0);
  }
}

}  // namespace
}  // namespace gb::game::testing
