// SPDX-License-Identifier: GPL-2.0-or-later
// The frame loop: what is shown, what is cut, and when the menu opens.
#include <vector>

#include "fixture.h"

namespace gb::game::testing {
namespace {

struct Seen {
  std::int64_t index;
  PassKind kind;
  PassEnd end;
  float ball_x;
  float ball_y;
  int shows;
};

// Keeps what each pass reported and stops the loop after a number of passes.
class StopAfter final : public PassObserver {
 public:
  StopAfter(const RecordingDisplay& display, int passes) : display_(display), passes_(passes) {}
  bool pass_ended(const PassReport& r) override {
    seen.push_back({r.index, r.kind, r.end, r.state.ball_x.value(), r.state.ball_y.value(), display_.shows});
    return static_cast<int>(seen.size()) < passes_;
  }
  std::vector<Seen> seen;

 private:
  const RecordingDisplay& display_;
  int passes_;
};

class LoopTest : public ::testing::Test, public GameFixture {};

TEST_F(LoopTest, FirstShownPassHasTheBallAtThreeThreeAndTheMenuFollows) {
  StopAfter observer(display, 3);
  start_program(state, console, &observer);

  ASSERT_EQ(observer.seen.size(), 3u);
  const Seen& bounce = observer.seen[0];
  EXPECT_EQ(bounce.kind, PassKind::play);
  EXPECT_EQ(bounce.end, PassEnd::cut);
  EXPECT_EQ(bounce.shows, 0);
  EXPECT_EQ(bounce.ball_x, 1.0f);  // the left-wall bounce leaves the ball where it was

  const Seen& first_shown = observer.seen[1];
  EXPECT_EQ(first_shown.kind, PassKind::play);
  EXPECT_EQ(first_shown.end, PassEnd::shown);
  EXPECT_EQ(first_shown.shows, 1);
  EXPECT_EQ(first_shown.ball_x, 3.0f);
  EXPECT_EQ(first_shown.ball_y, 3.0f);

  EXPECT_EQ(observer.seen[2].kind, PassKind::menu);
  EXPECT_EQ(observer.seen[2].index, 2);
  EXPECT_EQ(state.stones_left.value(), 31.0f);
  EXPECT_EQ(state.balls.value(), 4.0f);
}

TEST_F(LoopTest, NewFieldIsHeardAsTwoBounceNotes) {
  StopAfter observer(display, 2);
  start_program(state, console, &observer);
  ASSERT_EQ(sounds.entries.size(), 4u);
  for (std::size_t i : {0u, 2u}) {
    EXPECT_EQ(sounds.entries[i].kind, console::SoundKind::note);
    EXPECT_EQ(sounds.entries[i].divisor, 677);
    EXPECT_EQ(sounds.entries[i].duration, 25);
  }
}

// Esc does not cut the pass: it is shown unless a bounce cuts it, and either
// way the next pass is a menu pass.
TEST_F(LoopTest, EscInPlayOpensTheMenuFromTheNextPass) {
  struct Case {
    float ball_x;
    float dir_x;
    PassEnd end;
  };
  for (const Case c : {Case{100, 1, PassEnd::shown}, Case{1, 2, PassEnd::cut}}) {
    SCOPED_TRACE(c.ball_x);
    prepare_play();
    place_ball(c.ball_x, 100, c.dir_x, 1);
    const Single paddle_x = state.paddle_x;
    const int shows = display.shows;
    press(keys::esc);
    const PassOutcome play = pass();
    EXPECT_EQ(play.kind, PassKind::play);
    EXPECT_EQ(play.end, c.end);
    EXPECT_EQ(display.shows, shows + (c.end == PassEnd::shown ? 1 : 0));
    EXPECT_EQ(play.key, esc_key);
    EXPECT_EQ(state.paddle_x.value(), paddle_x.value());
    EXPECT_EQ(pass().kind, PassKind::menu);
  }
}

TEST_F(LoopTest, ModesZeroAndOneBothPlay) {
  for (const float mode : {0.0f, 1.0f, 3.0f}) {
    prepare_play();
    state.game_mode = mode;
    EXPECT_EQ(pass().kind, PassKind::play) << mode;
  }
}

// The menu switch waits for a completed play pass: bounces do not count.
TEST_F(LoopTest, PendingMenuOpensAfterTheFirstCompletedPlayPass) {
  prepare_play();
  state.menu_pending = 1;
  place_ball(1, 100, 2, 1);
  EXPECT_EQ(pass().end, PassEnd::cut);
  EXPECT_EQ(state.game_mode.value(), 1.0f);
  EXPECT_EQ(state.menu_pending.value(), 1.0f);
  EXPECT_EQ(pass().end, PassEnd::shown);
  EXPECT_EQ(state.menu_pending.value(), 2.0f);
  EXPECT_EQ(pass().kind, PassKind::menu);
}

TEST_F(LoopTest, ShownPictureIsThePlayfieldWithBallPaddleAndPanel) {
  prepare_play();
  ASSERT_EQ(pass().end, PassEnd::shown);
  const Page& shown = display.last_shown;
  auto at = [&](int x, int y) { return shown[y * ports::page_width + x]; };
  EXPECT_EQ(at(0, 100), 7);    // the frame's left edge
  EXPECT_EQ(at(50, 150), green);
  EXPECT_EQ(at(107, 107), 1);  // the ball, moved by one step each way
  EXPECT_EQ(at(150, 192), 4);  // the paddle's bar
  EXPECT_EQ(at(255, 100), 8);  // the panel's bevel
  EXPECT_EQ(at(245, 5), yellow);
}

}  // namespace
}  // namespace gb::game::testing
