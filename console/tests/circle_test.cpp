// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "console/circle.h"
#include "console/draw.h"
#include "console/library_gaps.h"
#include "console/rounding.h"
#include "screen_fixture.h"

namespace gb::console {
namespace {

using screen_test::error_of;
using screen_test::PixelSet;
using screen_test::rows;
using screen_test::ScreenTest;

// Compares circles, ellipses and arcs on a test page with pixel sets worked out beforehand. The
// drawing tests read the page back relative to the centre; y grows downwards, so the upper half of
// a circle has negative rows. ArcPoints is held against draw_circle on a second screen, and a long
// run of random circles checks the clip region. The last tests call arc_position and
// eighth_of_circle directly, passing arc_position the eighth that belongs to its radius.
class DrawCircle : public ScreenTest {
 protected:
  // Far enough from the page edges that the largest radius used with it, 20, is not cut.
  static constexpr Point centre{100, 100};
};

// Each entry is a row and its runs of x, both ends included. With no aspect given, radius 5
// reaches 5 pixels sideways but 4 up and down, 28 points in all.
const PixelSet radius_5 = rows({{-4, {{-2, 2}}},
                                {-3, {{-3, -3}, {3, 3}}},
                                {-2, {{-5, -4}, {4, 5}}},
                                {-1, {{-5, -5}, {5, 5}}},
                                {0, {{-5, -5}, {5, 5}}},
                                {1, {{-5, -5}, {5, 5}}},
                                {2, {{-5, -4}, {4, 5}}},
                                {3, {{-3, -3}, {3, 3}}},
                                {4, {{-2, 2}}}});

// Both bounds are included, so two halves cut at row 0 each keep the points (-5, 0) and (5, 0).
PixelSet rows_of(const PixelSet& set, int top, int bottom) {
  PixelSet kept;
  for (const auto& p : set) {
    if (p.second >= top && p.second <= bottom) kept.insert(p);
  }
  return kept;
}

TEST_F(DrawCircle, WorkedPixelSets) {
  struct Case {
    float radius;
    ArcArgs arc;
    PixelSet pixels;
    // Checked against the set itself: a mistyped run that overlaps another would vanish silently
    // in a set, but not in this count.
    std::size_t count;
  };
  const Case cases[] = {
      {0, {}, {{0, 0}}, 1},
      {3, {}, rows({{-2, {{-2, 2}}}, {-1, {{-3, -3}, {3, 3}}}, {0, {{-3, -3}, {3, 3}}},
                    {1, {{-3, -3}, {3, 3}}}, {2, {{-2, 2}}}}), 16},
      {4, {}, rows({{-3, {{-1, 1}}}, {-2, {{-3, -2}, {2, 3}}}, {-1, {{-4, -4}, {4, 4}}},
                    {0, {{-4, -4}, {4, 4}}}, {1, {{-4, -4}, {4, 4}}}, {2, {{-3, -2}, {2, 3}}},
                    {3, {{-1, 1}}}}), 20},
      {5, {}, radius_5, 28},
      {20, {Single(0), Single(3.14f), Single(0.3f)},  // the paddle's dome
       rows({{-6, {{-7, 7}}}, {-5, {{-13, -8}, {8, 13}}}, {-4, {{-16, -14}, {14, 16}}},
             {-3, {{-18, -17}, {17, 18}}}, {-2, {{-19, -18}, {18, 19}}},
             {-1, {{-20, -20}, {20, 20}}}, {0, {{-20, -20}, {20, 20}}}}), 45},
  };
  for (const Case& c : cases) {
    // Every case draws round the same centre, so pixels left by the one before would be read back
    // as part of this one.
    page().pixels.fill(0);
    draw_circle(screen, centre, c.radius, 14, c.arc);
    EXPECT_EQ(drawn(centre.x, centre.y), c.pixels) << "radius " << c.radius;
    EXPECT_EQ(c.pixels.size(), c.count);
  }
}

TEST_F(DrawCircle, ArcsAndRadiusLines) {
  struct Case {
    const char* name;
    ArcArgs arc;
    PixelSet pixels;
  };
  // The arc starts one radian up, at (3, -3), and runs through the upper, left and lower parts
  // back to (5, 0), which therefore stays. The negative sign of the start asks for the line from
  // the centre, which adds (0, 0), (1, -1) and (2, -2).
  PixelSet from_minus_one = radius_5;  // the points before (3, -3) are left out...
  for (const auto& p : {std::pair{5, -1}, {5, -2}, {4, -2}}) from_minus_one.erase(p);
  for (const auto& p : {std::pair{0, 0}, {1, -1}, {2, -2}}) from_minus_one.insert(p);  // ...and joined
  // An angle of pi ends at (-5, 0), so its radius line fills row 0 from there to the centre.
  PixelSet lower_with_line = rows_of(radius_5, 0, 4);
  for (int x = -5; x <= 0; ++x) lower_with_line.insert({x, 0});
  const Case cases[] = {
      {"upper half", {Single(0), Single(3.14f), {}}, rows_of(radius_5, -4, 0)},
      {"lower half, wrapped", {Single(3.14f), Single(0), {}}, rows_of(radius_5, 0, 4)},
      {"from -1 round to 0", {Single(-1), {}, {}}, from_minus_one},
      // wrapped: the start's radius line moves with it to the upper end
      {"lower half, line at pi", {Single(-3.14f), Single(0), {}}, lower_with_line},
  };
  for (const Case& c : cases) {
    page().pixels.fill(0);
    draw_circle(screen, centre, 5, 14, c.arc);
    EXPECT_EQ(drawn(centre.x, centre.y), c.pixels) << c.name;
  }
}

// Up to an aspect of 1 the radius is the horizontal semi-axis and the vertical one shrinks; above
// 1 the roles change. As 1 / 1.25 is 0.8, the two ellipses must be each other's mirror image with
// x and y exchanged.
TEST_F(DrawCircle, AspectAboveOneMakesTheRadiusVertical) {
  draw_circle(screen, centre, 5, 14, {{}, {}, Single(0.8f)});
  const PixelSet flat = drawn(centre.x, centre.y);
  page().pixels.fill(0);
  draw_circle(screen, centre, 5, 14, {{}, {}, Single(1.25f)});
  PixelSet transposed;
  for (const auto& [x, y] : drawn(centre.x, centre.y)) transposed.insert({y, x});
  EXPECT_EQ(transposed, flat);
  EXPECT_EQ(rows_of(flat, -4, -4).size(), 5u);  // semi-axes 5 and 4: 205 of 256
  EXPECT_TRUE(rows_of(flat, -5, -5).empty());
}

TEST_F(DrawCircle, ColoursAndErrors) {
  screen.state().text_colour = 9;
  // Radius 0 sets a single pixel, which is enough to read the colour: 16 is held at 15, and -1
  // means the text colour.
  draw_circle(screen, {50, 50}, 0, 16);
  draw_circle(screen, {60, 50}, 0, -1);
  EXPECT_EQ(pixel(50, 50), 15);
  EXPECT_EQ(pixel(60, 50), 9);
  struct Case {
    float radius;
    std::int16_t colour;
    ArcArgs arc;
    ErrorCode error;
  };
  // Negative zero is refused like -1, so the sign itself counts and not a comparison with 0. The
  // radius 32767.5 no longer fits 16 bits once rounded, which is an overflow and not an illegal
  // call.
  const Case cases[] = {
      {5, -2, {}, ErrorCode::illegal_function_call},
      {-1, 1, {}, ErrorCode::illegal_function_call},
      {-0.0f, 1, {}, ErrorCode::illegal_function_call},
      {32767.5f, 1, {}, ErrorCode::overflow},
      {5, 1, {Single(6.3f), {}, {}}, ErrorCode::illegal_function_call},
      {5, 1, {{}, Single(-6.3f), {}}, ErrorCode::illegal_function_call},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&] { draw_circle(screen, {70, 70}, c.radius, c.colour, c.arc); }), c.error)
        << c.radius << " " << c.colour;
    // The last point becomes the centre even though the call fails.
    EXPECT_EQ(screen.state().last_point, (Point{70, 70}));
  }
  draw_circle(screen, {70, 70}, 5, 1, {Single(6.2831855f), Single(-6.2831855f), {}});  // 2 pi is allowed
}

TEST_F(DrawCircle, CutAtThePageEdge) {
  // Row 199 is the page's last, so of the rows -4 to 4 round 197 those up to 2 remain.
  draw_circle(screen, {100, 197}, 5, 14);
  EXPECT_EQ(drawn(100, 197), rows_of(radius_5, -4, 2));
  draw_circle(screen, {-300, -300}, 5, 14);
  EXPECT_EQ(screen.state().last_point, (Point{-300, -300}));
}

// A table of an arc's points draws what draw_circle draws, wherever the
// centre lies: inside the page, cut at every edge (where the first visible
// end point draws the radius line) and off the page; with the last point.
TEST_F(ScreenTest, ArcPointsDrawWhatDrawCircleDraws) {
  // Between them the arcs have radius lines at neither, one or both ends, a start beyond the end,
  // equal ends, an omitted start and an omitted aspect.
  const ArcArgs arcs[] = {{Single(0), Single(3.14f), Single(0.3f)},
                          {Single(-0.5f), Single(-2.5f), std::nullopt},
                          {Single(5.0f), Single(1.0f), Single(2.0f)},
                          {Single(-1.0f), Single(-1.0f), std::nullopt},
                          {std::nullopt, Single(-4.0f), Single(0.5f)}};
  const Point centres[] = {{160, 100}, {3, 100}, {316, 100}, {160, 2}, {160, 197}, {-10, -4}, {330, 210}, {0, 199}};
  // A second screen has its own page, so both drawings can be compared whole. It has to enter the
  // graphics mode first, since text mode rejects circles.
  Screen reference{display};
  reference.set_screen_mode(graphics_mode, 1, 0);
  for (const ArcArgs& arc : arcs) {
    for (const int radius : {20, 7}) {
      // Built once per radius and arc and then drawn at all the centres, so the table must not
      // depend on the centre or be changed by drawing.
      const ArcPoints table(radius, arc);
      for (const Point centre : centres) {
        SCOPED_TRACE(testing::Message() << "radius " << radius << " at " << centre.x << "," << centre.y);
        page().pixels.fill(0);
        reference.drawing_page().pixels.fill(0);
        table.draw(screen, centre, 12);
        draw_circle(reference, centre, radius, 12, arc);
        ASSERT_EQ(page().pixels, reference.drawing_page().pixels);
        EXPECT_EQ(screen.state().last_point, reference.state().last_point);
      }
    }
  }
}

TEST(Circle, TextModeRejectsCircles) {
  screen_test::RecordingDisplay display;
  Screen screen(display);
  EXPECT_EQ(error_of([&] { draw_circle(screen, {5, 5}, 5, 1); }), ErrorCode::illegal_function_call);
}

// Circles, ellipses and arcs with radius lines, centred anywhere in the
// 16-bit range, never touch a pixel outside clip_region.
TEST_F(ScreenTest, CirclesNeverLeaveTheClipRegion) {
  screen.state().clip_region = {40, 279, 30, 169};
  std::mt19937 random(715517);
  std::uniform_int_distribution<int> any(-32768, 32767);
  std::uniform_int_distribution<int> near(-300, 600);
  std::uniform_int_distribution<int> radius(0, 400);
  std::uniform_real_distribution<float> angle(-6.28f, 6.28f);
  std::uniform_real_distribution<float> aspect(0.05f, 4.0f);
  for (int i = 0; i < 1500; ++i) {
    // Centres from the full range mostly miss the page; the nearer range, used three times out of
    // four, makes circles cross the region's edges.
    auto& pick = (i % 4 == 0) ? any : near;
    const Point centre{static_cast<std::int16_t>(pick(random)), static_cast<std::int16_t>(pick(random))};
    const float r = (i % 50 == 0) ? 32767.0f : static_cast<float>(radius(random));
    ArcArgs arc;
    // One circle in three stays whole. The random angles stay below 2 pi on either side, so no
    // call should fail, and nothing here catches an error.
    if (i % 3 != 0) arc = {Single(angle(random)), Single(angle(random)), Single(aspect(random))};
    draw_circle(screen, centre, r, 15, arc);
  }
  int inside = 0;
  // The page is not cleared between circles, so one pass at the end finds a stray pixel from any
  // of them.
  for (const auto& [x, y] : coloured(15)) {
    ASSERT_TRUE(screen.state().clip_region.contains(x, y)) << x << "," << y;
    ++inside;
  }
  // Without this the test would also pass if nothing were drawn.
  EXPECT_GT(inside, 1000);
}

// The positions of every 4001st binary32 angle up to 2 pi, at the radii of
// the x87 comparison, hashed.  On x86-64 arc_sweep_sample finds the same
// positions as the x87's cosl and sinl for these angles; this digest carries
// that result to machines without an x87.
TEST(ArcPosition, SampledAnglesGiveThePositionsRecordedAgainstTheX87) {
  std::uint64_t hash = 0xCBF29CE484222325u;
  // Patterns of positive floats rise with their values, so equal steps through the bits visit the
  // tiny angles as well as the large: 271662 angles, each at six radii.
  for (std::uint32_t bits = 0; bits <= 0x40C90FDBu; bits += 4001) {
    for (const int radius : {1, 5, 20, 100, 1000, 32767}) {
      const std::uint16_t p = arc_position(bit_cast<float>(bits), radius, eighth_of_circle(radius));
      // Low byte first, taken by shifting, so the digest does not depend on the machine's byte
      // order. It does depend on the order of angles and radii.
      for (const int shift : {0, 8}) {
        hash ^= (p >> shift) & 0xFFu;
        hash *= 0x100000001B3u;
      }
    }
  }
  EXPECT_EQ(hash, 8058045760724547499u);
}

// The eighths worked out once agree with the product, on both sides of where
// the table ends.
TEST(EighthOfCircle, IsTheRadiusTimesTheRootOfOneHalfRounded) {
  for (int radius = 0; radius <= 300; ++radius) {
    EXPECT_EQ(eighth_of_circle(radius), to_integer(Extended(radius) * Single(0.70710677f))) << radius;
  }
  EXPECT_EQ(eighth_of_circle(32767), 23170);
}

TEST(ArcPosition, GameAnglesAndTheFullTurn) {
  struct Case {
    float angle;
    int radius;
    int expected;
  };
  // A position counts along the circle, eight eighths to the turn. At radius 5 an eighth is 4, so
  // 2 pi gives 32; at radius 20 it is 14 and 3.14 gives 56; at radius 100 it is 71 and three
  // quarters of a turn give 6 * 71 = 426.
  const Case cases[] = {{0.0f, 20, 0}, {3.14f, 20, 56}, {1.0f, 5, 5}, {6.2831855f, 5, 32}, {4.712389f, 100, 426}};
  for (const Case& c : cases) {
    EXPECT_EQ(arc_position(c.angle, c.radius, eighth_of_circle(c.radius)), c.expected) << c.angle << " " << c.radius;
  }
  // Just above the binary32 value of 2 pi, which is the largest angle accepted.
  EXPECT_EQ(error_of([] { (void)arc_position(6.28319f, 5, 4); }), ErrorCode::illegal_function_call);
}

}  // namespace
}  // namespace gb::console
