// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "console/circle.h"
#include "console/draw.h"
#include "console/fill.h"
#include "screen_fixture.h"

namespace gb::console {
namespace {

using screen_test::error_of;
using screen_test::PixelSet;
using screen_test::rows;
using screen_test::ScreenTest;

// Checks flood_fill: what stops it, what it paints over, and how it fails when its queue is full.
// The shapes to fill are drawn with draw_circle and draw_line, so those must be right for these
// tests to mean anything. Hand-worked cases come first; at the end, random pictures are compared
// with a plain search for the connected region. As with drawing, the start becomes the last point
// even if it is off the page.
class FloodFill : public ScreenTest {
 protected:
  // The outline comes first because the fill needs it as its border; with both in one colour the
  // result is a solid stone.
  void draw_stone(Point centre, std::int16_t colour) {
    draw_circle(screen, centre, 5, colour);
    flood_fill(screen, centre, colour, colour);
  }
};

// The radius 5 circle with its inside: 5 + 7 + 5 * 11 + 7 + 5 = 79 pixels.
const PixelSet stone = rows({{-4, {{-2, 2}}}, {-3, {{-3, 3}}}, {-2, {{-5, 5}}}, {-1, {{-5, 5}}},
                             {0, {{-5, 5}}}, {1, {{-5, 5}}}, {2, {{-5, 5}}}, {3, {{-3, 3}}},
                             {4, {{-2, 2}}}});

TEST_F(FloodFill, StoneIsSeventyNinePixels) {
  draw_stone({100, 60}, 14);
  EXPECT_EQ(stone.size(), 79u);
  EXPECT_EQ(coloured(14, 100, 60), stone);
  // The line before finds the stone's own colour; this one shows that no other colour was left on
  // the page.
  EXPECT_EQ(drawn(100, 60), stone);
  EXPECT_EQ(screen.state().last_point, (Point{100, 60}));
}

TEST_F(FloodFill, FillOnABorderPixelPaintsNothing) {
  draw_stone({100, 60}, 14);
  const DisplayPage before = page();
  flood_fill(screen, {100, 60}, 14, 14);
  EXPECT_EQ(page().pixels, before.pixels);
}

TEST_F(FloodFill, PaintsOverEveryOtherColour) {
  draw_line(screen, {0, 0}, {319, 199}, 2, filled_box);
  draw_stone({100, 60}, 14);
  page().at(101, 61) = 4;
  // The stray pixel of colour 4 and the old stone's 14 are not the border colour 2, so the fill
  // goes over them. No trace may remain on the page of colour 2.
  draw_stone({100, 60}, 2);  // a broken stone is erased in the background colour
  EXPECT_EQ(coloured(2).size(), static_cast<std::size_t>(page_width * page_height));
}

TEST_F(FloodFill, CornersDoNotJoinRegions) {
  draw_line(screen, {0, 0}, {319, 199}, 7, filled_box);
  draw_line(screen, {10, 10}, {14, 14}, 0, filled_box);
  // The two squares touch at (14, 14) and (15, 15) by their corners alone, and the fill steps
  // sideways, up and down but not diagonally.
  draw_line(screen, {15, 15}, {19, 19}, 0, filled_box);
  flood_fill(screen, {12, 12}, 4, 7);
  EXPECT_EQ(coloured(4), rows({{10, {{10, 14}}}, {11, {{10, 14}}}, {12, {{10, 14}}},
                               {13, {{10, 14}}}, {14, {{10, 14}}}}));
  EXPECT_EQ(pixel(15, 15), 0);
}

TEST_F(FloodFill, StartOffThePageOrCutShapes) {
  flood_fill(screen, {-1, 50}, 4);
  flood_fill(screen, {50, 200}, 4);
  EXPECT_EQ(drawn(), PixelSet{});
  EXPECT_EQ(screen.state().last_point, (Point{50, 200}));
  draw_stone({100, 197}, 14);  // the page's bottom edge cuts the stone
  PixelSet cut;
  for (const auto& p : stone) {
    // Row 197 + 2 = 199 is the last on the page. The cut outline is open at the bottom, and the
    // page edge has to hold the fill in its place.
    if (p.second <= 2) cut.insert(p);
  }
  EXPECT_EQ(drawn(100, 197), cut);
}

TEST_F(FloodFill, AWholeRunOfThePaintColourStopsTheFill) {
  draw_line(screen, {10, 10}, {30, 30}, 7, box_outline);
  // This line spans the whole inside of the box in the paint colour. It is not the border colour,
  // yet the fill stops there and leaves the lower half at 0.
  draw_line(screen, {11, 20}, {29, 20}, 8, plain_line);
  flood_fill(screen, {20, 15}, 8, 7);
  EXPECT_EQ(pixel(11, 11), 8);
  EXPECT_EQ(pixel(29, 19), 8);
  EXPECT_EQ(pixel(20, 21), 0);
  EXPECT_EQ(pixel(20, 29), 0);
}

TEST_F(FloodFill, ColourArguments) {
  screen.state().text_colour = 9;
  draw_line(screen, {10, 10}, {20, 20}, 9, box_outline);
  flood_fill(screen, {15, 15}, -1);  // paint and border both the text colour
  EXPECT_EQ(pixel(15, 15), 9);
  draw_line(screen, {30, 10}, {40, 20}, 15, box_outline);
  flood_fill(screen, {35, 15}, 16, 31);  // both become 15
  EXPECT_EQ(pixel(35, 15), 15);
  // Outside the box: the pixel stays 0 because the border 31 was held at 15 too and matched the
  // outline.
  EXPECT_EQ(pixel(41, 15), 0);
}

TEST(Fill, FullQueueIsOutOfMemory) {
  screen_test::RecordingDisplay display;
  Screen tiny(display, 1);
  tiny.set_screen_mode(graphics_mode, 1, 0);
  // The start is off the page and would paint nothing, but the shortage of queue space is reported
  // all the same.
  EXPECT_EQ(error_of([&] { flood_fill(tiny, {-5, -5}, 4); }), ErrorCode::out_of_memory);

  Screen small(display, 8);
  small.set_screen_mode(graphics_mode, 1, 0);
  // Below row 99, every other column is a wall: each gap is a run of its own.
  for (int x = 1; x < page_width; x += 2) draw_line(small, {static_cast<std::int16_t>(x), 100}, {static_cast<std::int16_t>(x), 199}, 7, plain_line);
  // Row 99 opens into 160 separate gaps, one below each even column, far more than this queue
  // holds.
  EXPECT_EQ(error_of([&] { flood_fill(small, {0, 99}, 4, 7); }), ErrorCode::out_of_memory);
  EXPECT_EQ(small.drawing_page().at(319, 99), 4);  // what was painted stays painted

  Screen ample(display);
  ample.set_screen_mode(graphics_mode, 1, 0);
  for (int x = 1; x < page_width; x += 2) draw_line(ample, {static_cast<std::int16_t>(x), 100}, {static_cast<std::int16_t>(x), 199}, 7, plain_line);
  flood_fill(ample, {0, 99}, 4, 7);
  // The bottom of the last gap: with the default queue the same picture is filled to its end.
  EXPECT_EQ(ample.drawing_page().at(318, 199), 4);
}

TEST(Fill, TextModeRejectsFills) {
  screen_test::RecordingDisplay display;
  Screen screen(display);
  EXPECT_EQ(error_of([&] { flood_fill(screen, {5, 5}, 4); }), ErrorCode::illegal_function_call);
}

// The 4-connected region of non-border pixels around the start, by a plain
// breadth-first search.
PixelSet region_of(const DisplayPage& page, const ClipRegion& clip, int x, int y, int border) {
  PixelSet region;
  std::deque<std::pair<int, int>> pending{{x, y}};
  while (!pending.empty()) {
    const auto [px, py] = pending.front();
    pending.pop_front();
    // The clip test must come first, as it keeps the page from being read outside its bounds. A
    // pixel may be queued several times; the last test drops the repeats, without which the search
    // would not end.
    if (!clip.contains(px, py) || page.at(px, py) == border || region.contains({px, py})) continue;
    region.insert({px, py});
    pending.insert(pending.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
  }
  return region;
}

// Random pictures: walls of the border colour scattered among other colours
// (none of them the paint colour when it differs from the border).  The fill
// paints exactly the region and leaves every other pixel as it was.
TEST_F(ScreenTest, FillPaintsExactlyTheConnectedRegion) {
  std::mt19937 random(4077);
  std::uniform_int_distribution<int> coord_x(0, page_width - 1);
  std::uniform_int_distribution<int> coord_y(0, page_height - 1);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  struct Colours {
    std::int16_t paint, border;
  };
  for (int picture = 0; picture < 60; ++picture) {
    // Two pictures in three use one colour for paint and border. The others paint with 8, which
    // the picture does not contain, so a run already in the paint colour cannot stop the fill
    // early.
    const Colours colours = picture % 3 == 2 ? Colours{8, 7} : Colours{14, 14};
    const double wall_density = 0.25 + 0.2 * unit(random);
    if (picture % 4 == 1) {
      screen.state().clip_region = {30, 250, 20, 150};
    } else {
      // The clip region stays set on the screen, so the whole page has to be restored for the
      // pictures after a clipped one.
      screen.state().clip_region = ClipRegion{};
    }
    for (auto& p : page().pixels) {
      const double u = unit(random);
      p = u < wall_density ? colours.border : static_cast<ColourIndex>(u * 1000) % 4;  // 0..3
    }
    const int x = coord_x(random);
    const int y = coord_y(random);
    const ClipRegion clip = screen.state().clip_region;
    // Worked out before the fill changes the page. A start on a wall or outside the clip region
    // gives an empty region, and the page must then stay as it was.
    const PixelSet region = region_of(page(), clip, x, y, colours.border);
    DisplayPage expected = page();
    for (const auto& [px, py] : region) expected.at(px, py) = static_cast<ColourIndex>(colours.paint);

    flood_fill(screen, {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}, colours.paint,
               colours.border);

    int wrong = 0;
    // Counting the differences keeps a failure message to the start point and the region's size.
    for (int i = 0; i < ports::page_pixels; ++i) wrong += page().pixels[i] != expected.pixels[i];
    ASSERT_EQ(wrong, 0) << "picture " << picture << " from " << x << "," << y << ", region of "
                        << region.size();
  }
}

}  // namespace
}  // namespace gb::console
