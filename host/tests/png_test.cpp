// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/png_writer.h"
#include "host/tests/png_decode.h"
#include "testing/temp_dir.h"

namespace gb::host {
namespace {

// Writes pictures into a temporary folder and reads them back through read_png, so the checks see
// the indices and palette stored in the file. The tests cover a whole page, a picture of another
// size, sizes that are refused and paths that cannot be written, where the failure has to arrive
// as a std::runtime_error. gtest builds the fixture anew for each test, and with it the TempDir.
class PngWriter : public ::testing::Test {
 protected:
  test_support::TempDir scratch;
  // Initialised from scratch, so it has to stay declared after it.
  const std::filesystem::path& dir = scratch.root();
};

TEST_F(PngWriter, PixelValuesAreTheirColourIndex) {
  std::array<std::uint8_t, ports::page_pixels> page{};
  // The row term makes neighbouring rows differ: 320 * 7 is a multiple of 16, so without it each
  // row would be the same. With it row 0 starts at 0 and row 1 at 2241 % 16 = 1.
  for (int i = 0; i < ports::page_pixels; ++i) page[i] = static_cast<std::uint8_t>((i * 7 + i / ports::page_width) % 16);
  const std::string path = (dir / "page.png").string();
  write_page_png(path, page);

  const Decoded d = read_png(path);
  EXPECT_EQ(d.width, 320u);
  EXPECT_EQ(d.height, 200u);
  EXPECT_EQ(d.bit_depth, 8);
  EXPECT_EQ(d.colour_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(d.interlace, PNG_INTERLACE_NONE);
  // The 16 colours of the graphics mode, written out here rather than taken
  // from the table the writer uses, so that a wrong colour fails.
  const std::uint8_t expected_palette[16][3] = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
  };
  // Stops the test on another size, as the loop reads 16 entries.
  ASSERT_EQ(d.palette.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(d.palette[i].red, expected_palette[i][0]) << i;
    EXPECT_EQ(d.palette[i].green, expected_palette[i][1]) << i;
    EXPECT_EQ(d.palette[i].blue, expected_palette[i][2]) << i;
  }
  EXPECT_EQ(d.pixels, std::vector<std::uint8_t>(page.begin(), page.end()));
}

// The icons are square and of other sizes than the page; a size that does
// not match the pixels given, or more rows than the writer holds, is refused.
TEST_F(PngWriter, PicturesOfOtherSizesAndSizesThatDoNotMatch) {
  std::vector<std::uint8_t> picture(48 * 5);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i % 16);
  const std::string path = (dir / "wide.png").string();
  write_indexed_png(path, 48, 5, picture);
  const Decoded d = read_png(path);
  EXPECT_EQ(d.width, 48u);
  EXPECT_EQ(d.height, 5u);
  EXPECT_EQ(d.pixels, picture);

  // One pixel wide, so its size does match the last call below and only the height is left to
  // refuse.
  const std::vector<std::uint8_t> tall(1 * (max_png_height + 1));
  // 48 by 4 is 192 pixels, but 240 are given.
  EXPECT_THROW(write_indexed_png(path, 48, 4, picture), std::runtime_error);
  // Here the product matches the empty picture, so comparing sizes alone would let it through.
  EXPECT_THROW(write_indexed_png(path, 0, 0, {}), std::runtime_error);
  EXPECT_THROW(write_indexed_png(path, 1, max_png_height + 1, tall), std::runtime_error);
}

TEST_F(PngWriter, UnwritablePathNamesItself) {
  const std::array<std::uint8_t, ports::page_pixels> page{};
  const std::string path = (dir / "missing" / "page.png").string();
  try {
    write_page_png(path, page);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    // Searching back from position 0 can match only at the start, so 0 means the message begins
    // with the path.
    EXPECT_EQ(std::string(error.what()).rfind(path + ": ", 0), 0u) << error.what();
  }
}

TEST_F(PngWriter, FullDeviceIsAnError) {
  // /dev/full can be opened, but writing to it fails with ENOSPC, unlike the missing folder above.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::array<std::uint8_t, ports::page_pixels> page{};
  EXPECT_THROW(write_page_png("/dev/full", page), std::runtime_error);
}

}  // namespace
}  // namespace gb::host
