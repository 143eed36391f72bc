// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/sdl/window.h"

namespace gb::host {
namespace {

// Checks where the picture is placed in a window and what the frame statistics report. Placement
// runs through a table of window sizes, comparing position and size apart. The statistics tests
// feed hand-picked times to a FrameStats, so no real clock matters, and compare the whole printed
// text, wording and rounding included.
struct Fit {
  int width, height;
  bool square_pixels;
  SDL_Rect expected;
};

TEST(ShownArea, LargestCentredAreaInTheShownAspect) {
  // Odd remainders round down: 400 high at 4:3 gives 533 wide, and the 267 left over puts x at
  // 133.
  const Fit cases[] = {
      {640, 480, false, {0, 0, 640, 480}},      // scale 2, 4:3: the whole window
      {640, 400, true, {0, 0, 640, 400}},       // scale 2, square pixels
      {800, 400, false, {133, 0, 533, 400}},    // too wide: bars left and right
      {1000, 1000, false, {0, 125, 1000, 750}}, // too tall: bars above and below
      {640, 480, true, {0, 40, 640, 400}},
      {0, 0, false, {0, 0, 0, 0}},              // minimised
  };
  for (const Fit& c : cases) {
    const SDL_Rect got = shown_area(c.width, c.height, c.square_pixels);
    EXPECT_EQ(got.x, c.expected.x) << c.width << "x" << c.height;
    EXPECT_EQ(got.y, c.expected.y) << c.width << "x" << c.height;
    EXPECT_EQ(got.w, c.expected.w) << c.width << "x" << c.height;
    EXPECT_EQ(got.h, c.expected.h) << c.width << "x" << c.height;
  }
}

std::string printed(const FrameStats& stats) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  stats.print(out);
  // Closing flushes the stream and settles text and size; before that neither may be read. The
  // buffer is then the caller's to free.
  std::fclose(out);
  std::string result(text, size);
  std::free(text);
  return result;
}

constexpr std::int64_t ms = 1'000'000;

TEST(FrameStatsTest, FrameTimesAreIntervalsBetweenPresents) {
  FrameStats stats;
  for (const std::int64_t at : {100 * ms, 110 * ms, 130 * ms}) stats.presented(at);
  // Three presents make two intervals: 2 / 30 ms is 66.667 per second. The deviation divides by n
  // - 1: sqrt((25 + 25) / 1) = 7.071.
  EXPECT_EQ(printed(stats),
            "shown passes: 3, 66.667 per second\n"
            "frame time: mean 15.000 ms, sd 7.071 ms, max 20.000 ms\n"
            "key to present: 0 keys, mean 0.000 ms, max 0.000 ms\n");
}

TEST(FrameStatsTest, KeysCountFromBufferingToTheNextPresent) {
  FrameStats stats;
  stats.presented(0);
  stats.key_polled(5 * ms);
  stats.presented(10 * ms);   // 5 ms
  stats.key_polled(12 * ms);  // two keys polled before one present: 18 and 5 ms
  stats.key_polled(25 * ms);
  stats.presented(30 * ms);
  stats.presented(40 * ms);   // no key: nothing counted
  // The key mean is (5 + 18 + 5) / 3 = 9.333 ms.
  EXPECT_EQ(printed(stats),
            "shown passes: 4, 75.000 per second\n"
            "frame time: mean 13.333 ms, sd 5.774 ms, max 20.000 ms\n"
            "key to present: 3 keys, mean 9.333 ms, max 18.000 ms\n");
}

}  // namespace
}  // namespace gb::host
