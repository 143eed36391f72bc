// SPDX-License-Identifier: GPL-2.0-or-later
// The icon: the stone, the ball and the dome stand on the green field at
// every size, none of the fills running out over the field.
#include "game/icon.h"

#include <gtest/gtest.h>

#include <array>

#include "game/colours.h"

namespace gb::game {
namespace {

TEST(Icon, EverySizeShowsTheStoneTheBallAndTheDomeOnTheField) {
  for (const int size : icon_sizes) {
    SCOPED_TRACE(size);
    const std::vector<std::uint8_t> pixels = icon_pixels(size);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size * size));
    std::array<int, 16> count{};
    for (const std::uint8_t p : pixels) ++count[p & 15];
    const int area = size * size;
    // Each shape is there, and none has flooded the field.
    for (const int colour : {colour::yellow, colour::blue, colour::red}) {
      EXPECT_GT(count[colour], area / 100) << colour;
      EXPECT_LT(count[colour], area / 4) << colour;
    }
    EXPECT_GT(count[colour::green], area / 2);
    EXPECT_EQ(count[colour::green] + count[colour::yellow] + count[colour::blue] + count[colour::red] +
                  count[colour::light_red],
              area);
    // The corners are field.
    for (const int at : {0, size - 1, area - size, area - 1}) EXPECT_EQ(pixels[at], colour::green);
  }
}

}  // namespace
}  // namespace gb::game
