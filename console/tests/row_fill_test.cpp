// SPDX-License-Identifier: GPL-2.0-or-later
// The fill by rows against the fill by spans: the same pixels wherever the
// rows are taken, nothing painted where they are not, and the same errors.
#include "console/row_fill.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/circle.h"
#include "console/draw.h"
#include "console/fill.h"
#include "screen_fixture.h"

namespace gb::console {
namespace {

using screen_test::RecordingDisplay;

struct Outcome {
  ScreenState state;
  std::optional<ErrorCode> error;
};

const std::array<ColourIndex, ports::page_pixels>& drawing_pixels(const ScreenState& state) {
  return state.pages[static_cast<std::size_t>(state.drawing_page)].pixels;
}

Outcome outcome_of(Screen& screen, const std::function<void()>& call) {
  std::optional<ErrorCode> error;
  try {
    call();
  } catch (const RunTimeError& raised) {
    error = raised.code;
  }
  return {screen.state(), error};
}

// A scene drawn on a screen, filled from one point in one of three ways,
// each time from the scene as drawn.
class Scene {
 public:
  explicit Scene(std::size_t fill_capacity = default_fill_capacity) : screen_(display_, fill_capacity) {
    screen_.set_screen_mode(graphics_mode, 1, 0);
  }
  Screen& screen() { return screen_; }
  void drawn() { scene_ = screen_.state(); }

  // The rows' fill where it is taken; nullopt where it declines, having
  // painted nothing.
  std::optional<ScreenState> by_rows(Point start, ColourIndex colour) {
    screen_.state() = scene_;
    if (!fill_row_runs(screen_, start, colour)) {
      EXPECT_EQ(screen_.drawing_page().pixels, scene_.pages[1].pixels) << "painted, then declined";
      return std::nullopt;
    }
    return screen_.state();
  }
  Outcome by_spans(Point start, std::int16_t paint, std::int16_t border) {
    screen_.state() = scene_;
    return outcome_of(screen_, [&] { flood_fill_by_spans(screen_, start, paint, border); });
  }
  Outcome filled(Point start, std::int16_t paint, std::int16_t border) {
    screen_.state() = scene_;
    return outcome_of(screen_, [&] { flood_fill(screen_, start, paint, border); });
  }

 private:
  RecordingDisplay display_;
  Screen screen_;
  ScreenState scene_;
};

// The game's filled shapes, each drawn as the game draws it, take the rows.
TEST(RowFill, TheGamesShapesAreFilledByRows) {
  struct Shape {
    std::string name;
    std::function<void(Screen&)> draw;
    Point start;
    ColourIndex colour;
  };
  const ArcArgs dome{Single(0), Single(3.14f), Single(0.3f)};
  const std::vector<Shape> shapes{
      {"stone", [](Screen& s) { draw_circle(s, {100, 60}, 5, 14); }, {100, 60}, 14},
      {"erased stone", [](Screen& s) { draw_circle(s, {100, 60}, 5, 14); flood_fill(s, {100, 60}, 14, 14);
                                        draw_circle(s, {100, 60}, 5, 2); }, {100, 60}, 2},
      {"ball over a stone", [](Screen& s) { draw_circle(s, {100, 60}, 5, 14); flood_fill(s, {100, 60}, 14, 14);
                                             draw_circle(s, {104, 63}, 5, 1); }, {104, 63}, 1},
      {"ball cut by the bottom edge", [](Screen& s) { draw_circle(s, {40, 197}, 5, 1); }, {40, 197}, 1},
      {"ball at the left edge", [](Screen& s) { draw_circle(s, {2, 100}, 5, 1); }, {2, 100}, 1},
      {"ball at the right edge", [](Screen& s) { draw_circle(s, {318, 100}, 5, 1); }, {318, 100}, 1},
      {"paddle dome", [&](Screen& s) { draw_line(s, {130, 195}, {170, 190}, 4, filled_box);
                                       draw_circle(s, {150, 190}, 20, 4, dome); }, {150, 188}, 4},
  };
  for (const Shape& shape : shapes) {
    Scene scene;
    draw_line(scene.screen(), {0, 0}, {320, 200}, 2, filled_box);
    shape.draw(scene.screen());
    scene.drawn();
    const auto rows = scene.by_rows(shape.start, shape.colour);
    ASSERT_TRUE(rows) << shape.name;
    EXPECT_EQ(drawing_pixels(*rows), drawing_pixels(scene.by_spans(shape.start, shape.colour, shape.colour).state))
        << shape.name;
  }
}

// Small regions, drawn with '#' as the colour and '.' as anything else, each
// also mirrored and upside down: where a row's run reaches under or over
// more of the region than the run next to it (by as little as one pixel
// past a one-pixel wall), the rows decline; where the region is a stack
// they paint it all.
TEST(RowFill, DeclinesWhereTheRegionIsNoStack) {
  struct Fixture {
    std::vector<std::string> rows;  // 'S' is the start
    bool stack;
  };
  const std::vector<Fixture> fixtures{
      {{"#####", "#.S.#", "#...#", "#####"}, true},
      {{"######", "#S#.##", "#.#.##", "#...##", "######"}, false},   // arms joined beneath, a wall of one
      {{"######", "#S##.#", "#.##.#", "#....#", "######"}, false},   // a wall of two
      {{"#######", "#..S..#", "#.###.#", "#.#.#.#", "#######"}, false},  // two runs beneath one
      {{"#####", "##S##", "#...#", ".....", "#...#", "#####"}, true},  // widening to the clip edges
      {{"#####", "#.S.#", "##.##", "#...#", "#####"}, true},           // narrowing, then widening
      {{"######", "#.S..#", "##.#.#", "#....#", "######"}, false},     // a ring
  };
  for (const Fixture& fixture : fixtures) {
    for (int flip = 0; flip < 4; ++flip) {
      Scene scene;
      Screen& screen = scene.screen();
      screen.state().clip_region = {10, static_cast<std::int16_t>(10 + fixture.rows[0].size() - 1), 20,
                                    static_cast<std::int16_t>(20 + fixture.rows.size() - 1)};
      Point start;
      for (std::size_t y = 0; y < fixture.rows.size(); ++y) {
        for (std::size_t x = 0; x < fixture.rows[y].size(); ++x) {
          const std::size_t width = fixture.rows[y].size(), height = fixture.rows.size();
          const int px = 10 + static_cast<int>(flip & 1 ? width - 1 - x : x);
          const int py = 20 + static_cast<int>(flip & 2 ? height - 1 - y : y);
          const char c = fixture.rows[y][x];
          screen.drawing_page().at(px, py) = c == '#' ? 14 : static_cast<ColourIndex>(1 + (x + y) % 3);
          if (c == 'S') start = {static_cast<std::int16_t>(px), static_cast<std::int16_t>(py)};
        }
      }
      scene.drawn();
      const std::string name = fixture.rows[1] + "/" + fixture.rows[2] + " flip " + std::to_string(flip);
      const auto rows = scene.by_rows(start, 14);
      EXPECT_EQ(rows.has_value(), fixture.stack) << name;
      if (rows) {
        EXPECT_EQ(drawing_pixels(*rows), drawing_pixels(scene.by_spans(start, 14, 14).state)) << name;
      }
    }
  }
}

// Random outlines, boxes, lines and specks over a ground of one colour or
// of noise, filled from random points: wherever the rows are taken they
// paint what the spans paint, and flood_fill, which takes them where it
// may, gives what the spans give in every case.
TEST(RowFill, PaintsWhatTheSpansPaintOnRandomScenes) {
  std::mt19937 random(20250104);
  const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  Scene scene;
  Screen& screen = scene.screen();
  int taken = 0, declined = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const auto colour = [&] { return static_cast<std::int16_t>(uniform(0, 3)); };
    draw_line(screen, {0, 0}, {320, 200}, colour(), filled_box);
    if (uniform(0, 3) == 0) {
      for (ColourIndex& pixel : screen.drawing_page().pixels) pixel = static_cast<ColourIndex>(uniform(0, 15));
    }
    const auto point = [&] { return Point{static_cast<std::int16_t>(uniform(-20, 340)),
                                          static_cast<std::int16_t>(uniform(-20, 220))}; };
    for (int shapes = uniform(1, 6); shapes > 0; --shapes) {
      switch (uniform(0, 3)) {
        case 0: {
          ArcArgs arc;
          if (uniform(0, 1)) arc.aspect = Single(static_cast<float>(uniform(1, 40)) / 10);
          if (uniform(0, 3) == 0) {
            arc.start = Single(static_cast<float>(uniform(-62, 62)) / 10);
            arc.end = Single(static_cast<float>(uniform(-62, 62)) / 10);
          }
          draw_circle(screen, point(), Single(uniform(1, 80)), colour(), arc);
          break;
        }
        case 1: draw_line(screen, point(), point(), colour(), box_outline); break;
        case 2: draw_line(screen, point(), point(), colour(), plain_line); break;
        case 3:
          for (int specks = uniform(1, 30); specks > 0; --specks)
            screen.drawing_page().at(uniform(0, 319), uniform(0, 199)) = static_cast<ColourIndex>(colour());
          break;
      }
    }
    scene.drawn();
    const Point start{static_cast<std::int16_t>(uniform(0, 319)), static_cast<std::int16_t>(uniform(0, 199))};
    const std::int16_t paint = colour();
    const std::int16_t border = uniform(0, 3) == 0 ? colour() : paint;
    const bool start_on_border = screen.drawing_page().at(start.x, start.y) == border;
    const Outcome spans = scene.by_spans(start, paint, border);
    ASSERT_EQ(drawing_pixels(scene.filled(start, paint, border).state), drawing_pixels(spans.state)) << "trial " << trial;
    if (paint != border || start_on_border) continue;
    const auto rows = scene.by_rows(start, static_cast<ColourIndex>(paint));
    ++(rows ? taken : declined);
    if (rows) {
      ASSERT_EQ(drawing_pixels(*rows), drawing_pixels(spans.state)) << "trial " << trial;
    }
  }
  // Both ways out are exercised, many times.
  EXPECT_GT(taken, 300);
  EXPECT_GT(declined, 300);
}

// A fill queue too small for the spans' entries is an error, the rows or
// not: the rows are taken only where the spans could not have run out.
TEST(RowFill, AQueueTooSmallForTheSpansIsStillAnError) {
  for (std::size_t capacity = 2; capacity <= 40; ++capacity) {
    Scene scene(capacity);
    draw_line(scene.screen(), {0, 0}, {320, 200}, 2, filled_box);
    draw_line(scene.screen(), {100, 50}, {110, 60}, 14, box_outline);  // nine rows inside
    draw_circle(scene.screen(), {200, 100}, 30, 14);
    scene.drawn();
    // From just under the circle's top the spans need four entries at once,
    // and six for the ground around it, from just above.
    for (const Point start : {Point{105, 55}, Point{200, 76}, Point{200, 71}}) {
      const Outcome spans = scene.by_spans(start, 14, 14);
      const Outcome filled = scene.filled(start, 14, 14);
      EXPECT_EQ(filled.error, spans.error) << capacity;
      EXPECT_EQ(drawing_pixels(filled.state), drawing_pixels(spans.state)) << capacity;
    }
  }
}

}  // namespace
}  // namespace gb::console
