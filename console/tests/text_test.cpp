// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <array>

#include <string>
#include <vector>

#include "console/draw.h"
#include "console/font8x8.h"
#include "console/text.h"
#include "screen_fixture.h"

namespace gb::console {
namespace {

using screen_test::error_of;
using screen_test::ScreenTest;

// Checks how numbers are turned into text and how text lands on the graphics page. The number
// tests compare strings alone. The page tests set a colour and a cursor position, print, then read
// characters back by matching each cell's pixels against the font table, and check where the
// cursor ended. Because that reading relies on the font table, one test compares printed pixels
// with glyph rows written out by hand.
TEST(FormatNumber, StandardForm) {
  struct Case {
    float value;
    const char* printed;
  };
  // At most seven significant digits are kept, and a blank stands where a minus would. Small
  // numbers stay in plain form while seven decimals suffice: .0000001 does, but .01234567 would
  // need eight and becomes 1.234567E-02. Negative zero prints like zero, without a minus.
  const Case cases[] = {
      {30, " 30"},
      {-8, "-8"},
      {0.5f, " .5"},
      {-0.5f, "-.5"},
      {0.2f, " .2"},
      {1.8f, " 1.8"},
      {9999999, " 9999999"},
      {10000000, " 1E+07"},
      {12345678, " 1.234568E+07"},
      {1234567.5f, " 1234568"},  // an exact eighth digit 5 rounds up
      {1e-7f, " .0000001"},
      {0.01234567f, " 1.234567E-02"},
      {1.5e-8f, " 1.5E-08"},
      {0, " 0"},
      {-0.0f, " 0"},
      {9.99999975e-5f, " .0001"},  // the carry runs out of the first digit
      {-123.25f, "-123.25"},
      {1e30f, " 1E+30"},
      {-3.4028235e38f, "-3.402823E+38"},
      {1.4e-45f, " 1.401298E-45"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_number(c.value).view(), c.printed) << c.value;
  }
}

// Whole numbers below 10^7 print as their integer digits (the exponent form
// from 10^7 on is in the cases above).
TEST(FormatNumber, WholeNumbersBelowTenMillionPrintTheirDigits) {
  std::vector<std::uint32_t> wholes;
  // Starts at 1 because zero has no "-0" form, which the negative check below would expect. Values
  // up to 100000 are tried one by one, larger ones in steps.
  for (std::uint32_t n = 1; n <= 100'000; ++n) wholes.push_back(n);
  for (std::uint32_t n = 100'001; n < 10'000'000; n += 7919) wholes.push_back(n);
  for (std::uint32_t p = 10; p < 10'000'000; p *= 10) {
    // The number of digits changes next to a power of ten, so its neighbours are tried too. The
    // largest p is 1000000, which keeps 5 * p below 10^7.
    for (const std::uint32_t n : {p - 1, p, p + 1, 2 * p, 5 * p, 9'999'999u}) wholes.push_back(n);
  }
  for (const std::uint32_t n : wholes) {
    const std::string digits = std::to_string(n);
    // Whole numbers below 2^24 are exact in a float, so the digits of n itself are the right
    // expectation.
    ASSERT_EQ(format_number(static_cast<float>(n)).view(), " " + digits);
    ASSERT_EQ(format_number(-static_cast<float>(n)).view(), "-" + digits);
  }
}

// Inherits a black drawing page and text colour 15 from the fixture. Rows and columns count from
// 1, as they do for locate, while pixels count from 0.
class Text : public ScreenTest {
 protected:
  // The characters of one row, read back from the pixels of its cells.
  std::string row_text(int row) {
    std::string text;
    for (int column = 1; column <= 40; ++column) text += cell_char(row, column);
    return text;
  }
  // The character whose glyph fills the cell in text_colour on colour 0, or
  // '?' for a cell that holds anything else.
  char cell_char(int row, int column) {
    // The comparison uses the text colour at the time of reading, so text printed before a colour
    // change reads as '?'. An all-black cell reads as a space, whose glyph sets no pixel.
    for (int c = first_glyph; c <= last_glyph; ++c) {
      if (cell_is(row, column, static_cast<char>(c))) return static_cast<char>(c);
    }
    return '?';
  }
  // The character must lie between first_glyph and last_glyph, because it indexes the table
  // directly.
  bool cell_is(int row, int column, char c) {
    const Glyph& glyph = font8x8[c - first_glyph];
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // The highest bit is the leftmost pixel: 0x38 is 00111000, which sets x = 2, 3 and 4.
        const int expected = (glyph[y] & (0x80 >> x)) != 0 ? screen.state().text_colour : 0;
        if (pixel((column - 1) * 8 + x, (row - 1) * 8 + y) != expected) return false;
      }
    }
    return true;
  }
  void expect_cursor(int row, int column) {
    EXPECT_EQ(screen.state().cursor.row, row);
    EXPECT_EQ(screen.state().cursor.column, column);
  }
  // With a colour other than 0, cells that printing did not touch read as '?', which tells them
  // apart from printed blanks.
  void fill_page(int colour) { draw_line(screen, {0, 0}, {319, 199}, static_cast<std::int16_t>(colour), filled_box); }
};

// Rows of the adapter's 8 by 8 glyphs as the console font cp850-8x8.psf
// holds them, written out here so that a corrupted glyph table fails.
TEST_F(Text, GlyphsAreThoseOfThePcFont) {
  const struct {
    char c;
    std::array<std::uint8_t, 8> rows;
  } glyphs[] = {
      {'A', {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00}},
      {'0', {0x38, 0x6C, 0xC6, 0xD6, 0xC6, 0x6C, 0x38, 0x00}},
      {'S', {0x3C, 0x66, 0x30, 0x18, 0x0C, 0x66, 0x3C, 0x00}},
      {'@', {0x7C, 0xC6, 0xDE, 0xDE, 0xDE, 0xC0, 0x78, 0x00}},
      {'~', {0x76, 0xDC, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  set_text_colour(screen, 14);
  locate(screen, 3, 1);
  // The characters stand in the order of the array above, so glyph i starts at x = i * 8; row 3
  // starts at y = (3 - 1) * 8 = 16.
  print_text(screen, "A0S@~");
  for (int i = 0; i < 5; ++i) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Compared with the rows above and not through cell_is, which would read the same table
        // that the printing is checked for.
        const int expected = (glyphs[i].rows[y] & (0x80 >> x)) != 0 ? 14 : 0;
        EXPECT_EQ(pixel(i * 8 + x, 16 + y), expected) << glyphs[i].c << " row " << y << " x " << x;
      }
    }
  }
}

TEST_F(Text, PanelNumbersAndLabels) {
  fill_page(7);
  set_text_colour(screen, 2);
  locate(screen, 6, 35);
  print_number(screen, 1234);
  // A number is followed by a blank, so 1234 takes six cells and just fits columns 35 to 40. Index
  // 34 of the string is column 35.
  EXPECT_EQ(row_text(6).substr(34), " 1234 ");
  EXPECT_EQ(cell_char(6, 34), '?');  // the grey before the item is left
  expect_cursor(7, 1);

  fill_page(7);
  locate(screen, 6, 35);
  print_number(screen, 12345);  // seven characters do not fit after column 34
  EXPECT_EQ(row_text(6).substr(34), std::string(6, '?'));
  EXPECT_EQ(row_text(7).substr(0, 8), " 12345 ?");
  expect_cursor(8, 1);

  set_text_colour(screen, 15);
  locate(screen, 8, 34);
  print_text(screen, "STONES");
  // Six letters from column 34 end at column 39. The '?' on either side shows that columns 33 and
  // 40 were left alone.
  EXPECT_EQ(row_text(8).substr(32), "?STONES?");
  expect_cursor(9, 1);
}

TEST_F(Text, FullRowsFollowEachOtherWithoutABlankRow) {
  const std::string line(40, 'X');
  locate(screen, 1, 1);
  print_text(screen, line);
  // Filling column 40 and ending the item must give one line end together, not two, or the cursor
  // would be on row 3.
  expect_cursor(2, 1);
  print_text(screen, line);
  EXPECT_EQ(row_text(1), line);
  EXPECT_EQ(row_text(2), line);
  expect_cursor(3, 1);
}

TEST_F(Text, LongItemsWrapCharacterByCharacter) {
  locate(screen, 3, 1);
  // 42 characters cannot fit in any row, so they start where the cursor is and the last two go on
  // to row 4.
  print_text(screen, std::string(40, 'A') + "BC");
  EXPECT_EQ(row_text(3), std::string(40, 'A'));
  EXPECT_EQ(row_text(4).substr(0, 3), "BC ");
  expect_cursor(5, 1);
  locate(screen, 10, 38);
  print_text(screen, "abc");  // exactly fits: no line end before it
  EXPECT_EQ(row_text(10).substr(37), "abc");
  expect_cursor(11, 1);
}

TEST_F(Text, LineEndsAtTheBottomScrollTheWindow) {
  fill_page(0);
  locate(screen, 1, 1);
  print_text(screen, "top");
  locate(screen, 25, 1);
  print_text(screen, "under");  // row 25 lies outside the window: it stays put
  expect_cursor(24, 1);
  EXPECT_EQ(row_text(25).substr(0, 5), "under");
  locate(screen, 24, 1);
  print_text(screen, "last");
  // The line end in row 24 moves the window up by one row: "last" goes to row 23, row 24 becomes
  // blank and the cursor stays on row 24.
  expect_cursor(24, 1);
  EXPECT_EQ(row_text(23).substr(0, 4), "last");
  EXPECT_EQ(row_text(24), std::string(40, ' '));
  EXPECT_EQ(row_text(1), std::string(40, ' '));  // "top" scrolled out
  EXPECT_EQ(row_text(25).substr(0, 5), "under");
}

TEST_F(Text, GlyphsUseTheTextColourOnBlackCells) {
  fill_page(7);
  set_text_colour(screen, 14);
  locate(screen, 2, 2);
  print_text(screen, "#");
  // On a grey page this also proves that the cell's background was painted black, since cell_is
  // wants 0 wherever the glyph has no bit.
  EXPECT_TRUE(cell_is(2, 2, '#'));
  EXPECT_EQ(screen.state().text_colour, 14);
  set_text_colour(screen, std::nullopt);  // an omitted foreground keeps the colour
  EXPECT_EQ(screen.state().text_colour, 14);
}

TEST_F(Text, LocateAndColourArguments) {
  locate(screen, 25, 1);
  expect_cursor(25, 1);
  // An omitted argument keeps that half of the cursor position.
  locate(screen, std::nullopt, 7);
  expect_cursor(25, 7);
  locate(screen, 3, std::nullopt);
  expect_cursor(3, 7);
  struct Case {
    std::optional<std::int16_t> row, column;
  };
  // Rows run from 1 to 25 and columns from 1 to 40. Both are checked before either is stored: in
  // {1, 41} the row is valid, yet the cursor stays at (3, 7).
  for (const Case c : {Case{0, 1}, Case{1, 41}, Case{26, 1}, Case{1, 0}, Case{-1, 1}, Case{256, 1}}) {
    EXPECT_EQ(error_of([&] { locate(screen, c.row, c.column); }), ErrorCode::illegal_function_call);
    expect_cursor(3, 7);
  }
  for (const std::int16_t bad : {16, -1, 256}) {
    EXPECT_EQ(error_of([&] { set_text_colour(screen, bad); }), ErrorCode::illegal_function_call);
  }
  // The foreground 1 is valid but must not be stored when the background fails, so the colour is
  // still 15 below.
  EXPECT_EQ(error_of([&] { set_text_colour(screen, 1, 256); }), ErrorCode::illegal_function_call);
  EXPECT_EQ(screen.state().text_colour, 15);
  set_text_colour(screen, std::nullopt, 4);
  EXPECT_EQ(screen.state().background, 4);
}

TEST(TextMode, PrintingNeedsTheGraphicsMode) {
  screen_test::RecordingDisplay display;
  // Built by hand because the fixture's screen is already in the graphics mode; this one has never
  // left text mode.
  Screen screen(display);
  EXPECT_EQ(error_of([&] { print_text(screen, "A"); }), ErrorCode::illegal_function_call);
  EXPECT_EQ(error_of([&] { print_number(screen, 1); }), ErrorCode::illegal_function_call);
}

}  // namespace
}  // namespace gb::console
