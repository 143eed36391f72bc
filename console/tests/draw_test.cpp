// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <random>

#include "console/draw.h"
#include "screen_fixture.h"

namespace gb::console {
namespace {

using screen_test::error_of;
using screen_test::PixelSet;
using screen_test::rows;
using screen_test::ScreenTest;

// Checks lines, box outlines and filled boxes drawn by draw_line, and the pixels read_pixel
// returns. Small cases compare the whole page with a worked pixel set, which fixes the rounding of
// the walk, the clipping, the style and the colour. The last point is checked as shared screen
// state: draw_line moves it, read_pixel does not. A random run at the end looks for pixels outside
// the clip region.
class DrawLine : public ScreenTest {};

TEST_F(DrawLine, WalksChangeRowAfterAQuarterPixel) {
  struct Case {
    Point from, to;
    PixelSet pixels;
  };
  // From (0, 0) to (10, 3) the exact y at x = 4 is 1.2 and stays on row 1, while at x = 8 it is
  // 2.4 and already goes to row 3. Rounding at the half would give row 2 there.
  const Case cases[] = {
      {{0, 0}, {4, 1}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {{0, 0},
       {10, 3},
       {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 3}, {9, 3}, {10, 3}}},
      {{0, 0}, {1, 4}, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},  // steep: the same with x and y
      {{0, 4}, {4, 3}, {{0, 4}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}},  // rising to the right
      {{0, 0}, {0, 3}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},          // down a column
  };
  for (const Case& c : cases) {
    // Both directions must set the same pixels, so the walk cannot simply start from whichever end
    // is given first.
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.to.x << "," << c.to.y << (reversed ? " reversed" : ""));
      page().pixels.fill(0);
      const Point from{static_cast<std::int16_t>(c.from.x + 20), static_cast<std::int16_t>(c.from.y + 30)};
      const Point to{static_cast<std::int16_t>(c.to.x + 20), static_cast<std::int16_t>(c.to.y + 30)};
      if (reversed) {
        draw_line(screen, to, from, 9, plain_line);
      } else {
        draw_line(screen, from, to, 9, plain_line);
      }
      EXPECT_EQ(drawn(20, 30), c.pixels);
    }
  }
}

TEST_F(DrawLine, GameDiagonalsSetElevenPixels) {
  draw_line(screen, {250, 199}, {260, 189}, 7, plain_line);
  draw_line(screen, {85, 140}, {75, 150}, 7, plain_line);
  PixelSet expected;
  for (int i = 0; i <= 10; ++i) {
    expected.insert({250 + i, 199 - i});
    expected.insert({75 + i, 150 - i});
  }
  EXPECT_EQ(drawn(), expected);
}

TEST_F(DrawLine, ClippedEndLandsOnTheRoundedCrossing) {
  struct Case {
    Point from, to;
    PixelSet pixels;
  };
  // The walk starts afresh from the rounded crossing. In the first case the uncut line is at 2.1
  // for x = 2, which would be row 2; from (0, 2) to (5, 3) it is at 2.4, which gives row 3. In the
  // second case the offset -1.5 is what is rounded, to -2, so the line enters at row 1.
  const Case cases[] = {
      // crossing x 0 at y 1.5: halves go away from zero
      {{-5, 0}, {5, 3}, {{0, 2}, {1, 2}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}},
      // crossing at y 3 - 1.5
      {{-5, 3}, {5, 0}, {{0, 1}, {1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
      // through two edges: cut at the top, then at the left
      {{-10, -10}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      // crossing the right edge
      {{315, 10}, {325, 20}, {{315, 10}, {316, 11}, {317, 12}, {318, 13}, {319, 14}}},
  };
  for (const Case& c : cases) {
    page().pixels.fill(0);
    draw_line(screen, c.from, c.to, 9, plain_line);
    EXPECT_EQ(drawn(), c.pixels) << c.from.x << "," << c.from.y;
  }
}

TEST_F(DrawLine, StyleRotatesFromTheWalkStartAndCarriesOverBoxEdges) {
  // Bits alternate from a set top bit, so the first pixel of a walk is drawn and the next is not.
  // The cast is needed because the value is beyond the positive 16-bit range.
  constexpr std::int16_t alternate = static_cast<std::int16_t>(0xAAAA);
  struct Case {
    Point from, to;
    std::int16_t form;
    PixelSet pixels;
  };
  const Case cases[] = {
      {{0, 0}, {7, 0}, plain_line, {{0, 0}, {2, 0}, {4, 0}, {6, 0}}},
      // vertical, both ends inside: from the first point
      {{5, 5}, {5, 0}, plain_line, {{5, 5}, {5, 3}, {5, 1}}},
      // vertical, second end cut: the walk starts at the cut end
      {{5, 5}, {5, -10}, plain_line, {{5, 0}, {5, 2}, {5, 4}}},
      // bottom on-off-on, top off-on-off, right on-off-on, left off-on-off
      {{0, 0}, {2, 2}, box_outline, {{0, 2}, {2, 2}, {1, 0}, {2, 0}, {0, 1}}},
  };
  for (const Case& c : cases) {
    page().pixels.fill(0);
    draw_line(screen, c.from, c.to, 9, c.form, alternate);
    EXPECT_EQ(drawn(), c.pixels) << c.to.x << "," << c.to.y;
  }
}

TEST_F(DrawLine, BoxOutlineLosesTheEdgeBelowThePage) {
  // The bottom edge at row 200 is dropped and not moved up to row 199, where just the two sides
  // leave pixels.
  draw_line(screen, {0, 0}, {319, 200}, 7, box_outline);
  PixelSet expected;
  for (int x = 0; x <= 319; ++x) expected.insert({x, 0});
  for (int y = 0; y <= 199; ++y) {
    expected.insert({0, y});
    expected.insert({319, y});
  }
  EXPECT_EQ(drawn(), expected);
}

TEST_F(DrawLine, FilledBoxIsClippedToThePage) {
  struct Case {
    Point from, to;
    int left, right, top, bottom;  // the filled rectangle; right < left: nothing
  };
  // Corners may come in any order. A box wholly outside paints nothing, and one that crosses an
  // edge is cut there, unlike an outline, whose outside edge disappears.
  const Case cases[] = {
      {{0, 0}, {320, 200}, 0, 319, 0, 199},
      {{320, 0}, {250, 200}, 250, 319, 0, 199},
      {{-30, -40}, {-1, 50}, 0, -1, 0, 0},
      {{10, -40}, {100, -1}, 0, -1, 0, 0},
      {{320, 0}, {400, 100}, 0, -1, 0, 0},
      {{0, 200}, {100, 32767}, 0, -1, 0, 0},
      {{-32768, -32768}, {32767, 32767}, 0, 319, 0, 199},
      {{12, 9}, {3, 4}, 3, 12, 4, 9},
  };
  for (const Case& c : cases) {
    page().pixels.fill(0);
    draw_line(screen, c.from, c.to, 2, filled_box);
    PixelSet expected;
    for (int y = c.top; y <= c.bottom; ++y) {
      for (int x = c.left; x <= c.right; ++x) expected.insert({x, y});
    }
    EXPECT_EQ(drawn(), expected) << c.from.x << "," << c.from.y << " " << c.to.x << "," << c.to.y;
  }
}

TEST_F(DrawLine, ColourArgument) {
  screen.state().text_colour = 9;
  struct Case {
    std::int16_t colour;
    int drawn;
  };
  // The results follow the low byte, held at 15: 270 is 256 + 14 and gives 14, while -2 has the
  // low byte 254 and gives 15. The text colour stands in for -1 alone.
  for (const Case c : {Case{16, 15}, Case{-1, 9}, Case{-2, 15}, Case{270, 14}, Case{255, 15},
                       Case{0, 0}, Case{4, 4}}) {
    // Another colour first, so that drawing in colour 0 shows as a change.
    page().at(3, 3) = 1;
    draw_line(screen, {3, 3}, {3, 3}, c.colour, plain_line);
    EXPECT_EQ(pixel(3, 3), c.drawn) << c.colour;
  }
}

TEST_F(DrawLine, LastPointIsTheSecondPointEvenWhenNothingIsDrawn) {
  draw_line(screen, {-50, -50}, {-10, -20}, 3, plain_line);
  EXPECT_EQ(screen.state().last_point, (Point{-10, -20}));
  EXPECT_EQ(drawn(), PixelSet{});
  // An unknown form is refused after the last point has moved but before a pixel is set.
  EXPECT_EQ(error_of([&] { draw_line(screen, {1, 1}, {5, 6}, 3, 3); }),
            ErrorCode::illegal_function_call);
  EXPECT_EQ(screen.state().last_point, (Point{5, 6}));
  EXPECT_EQ(drawn(), PixelSet{});
}

TEST_F(DrawLine, OverflowingClipQuotientStops) {
  // Crossing x = 0 needs 60000 / 1: more than 14 bits beyond the divisor.
  EXPECT_EQ(error_of([&] { draw_line(screen, {-1, 30000}, {0, -30000}, 3, plain_line); }),
            ErrorCode::overflow);
  // 60000 / 2 still fits.
  draw_line(screen, {-1, 30000}, {1, -30000}, 3, plain_line);
}

TEST(Drawing, TextModeRejectsLinesAndReads) {
  screen_test::RecordingDisplay display;
  Screen screen(display);
  EXPECT_EQ(error_of([&] { draw_line(screen, {0, 0}, {1, 1}, 1, filled_box); }),
            ErrorCode::illegal_function_call);
  EXPECT_EQ(error_of([&] { read_pixel(screen, 0, 0); }), ErrorCode::illegal_function_call);
}

TEST_F(ScreenTest, ReadPixelRoundsItsPointAndGivesMinusOneOutside) {
  page().at(100, 50) = 3;
  page().at(102, 50) = 5;
  page().at(0, 0) = 6;
  screen.state().last_point = {9, 9};
  // Halves go to the even neighbour: 100.5 reads column 100 and 101.5 column 102. So -0.5 is still
  // on the page, while -0.6 and 199.5 round to -1 and 200, outside it. A coordinate beyond 16 bits
  // also gives -1 and no overflow.
  EXPECT_EQ(read_pixel(screen, 100.5f, 50), 3);
  EXPECT_EQ(read_pixel(screen, 101.5f, 50), 5);
  EXPECT_EQ(read_pixel(screen, -0.5f, -0.5f), 6);
  for (const auto& [x, y] : {std::pair{-1.0f, 10.0f}, {320.0f, 10.0f}, {10.0f, -0.6f},
                             {10.0f, 199.5f}, {70000.0f, 0.0f}}) {
    EXPECT_EQ(read_pixel(screen, x, y), -1) << x << "," << y;
  }
  EXPECT_EQ(screen.state().last_point, (Point{9, 9}));
}

// Lines of every form with ends anywhere in the 16-bit range never touch a
// pixel outside clip_region, which here leaves a guard frame round it.
TEST_F(ScreenTest, LinesNeverLeaveTheClipRegion) {
  screen.state().clip_region = {40, 279, 30, 169};
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> any(-32768, 32767);
  std::uniform_int_distribution<int> near(-400, 700);
  int drawn_inside = 0;
  for (int i = 0; i < 3000; ++i) {
    // Ranges alternate while the form changes every third line, so each form is drawn with both
    // ranges.
    auto& pick = (i % 2 == 0) ? any : near;
    const Point from{static_cast<std::int16_t>(pick(random)), static_cast<std::int16_t>(pick(random))};
    const Point to{static_cast<std::int16_t>(pick(random)), static_cast<std::int16_t>(pick(random))};
    try {
      draw_line(screen, from, to, 15, static_cast<std::int16_t>(i % 3));
    } catch (const RunTimeError& error) {
      // Steep lines with far ends may overflow while being clipped; any other error fails the
      // test.
      ASSERT_EQ(error.code, ErrorCode::overflow);
    }
  }
  for (const auto& [x, y] : coloured(15)) {
    ASSERT_TRUE(screen.state().clip_region.contains(x, y)) << x << "," << y;
    ++drawn_inside;
  }
  EXPECT_GT(drawn_inside, 1000);  // the lines did reach the region
}

}  // namespace
}  // namespace gb::console
