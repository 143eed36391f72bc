// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "console/draw.h"
#include "screen_fixture.h"

namespace gb::console {
namespace {

using screen_test::error_of;
using screen_test::RecordingDisplay;
using screen_test::ScreenTest;

// Checks how a screen enters, keeps and leaves the graphics mode, how its pages are chosen and
// copied, and how the coordinate and fill helpers treat edge values. The fixture behind the TEST_F
// cases has already entered the mode, drawing on page 1 while page 0 is visible. Those tests
// change the state directly or by drawing, make a call, then compare the state and the display's
// log of mode switches and shown pages. Tests that start from text mode build their own screen
// instead.
bool all_zero(const DisplayPage& page) {
  return std::all_of(page.pixels.begin(), page.pixels.end(), [](ColourIndex c) { return c == 0; });
}

TEST(SetScreenMode, FirstEntryClearsThePagesAndResetsTheState) {
  RecordingDisplay display;
  Screen screen(display);
  ScreenState& s = screen.state();
  // Whatever the pages, the point and the cursor held before the mode existed.
  for (DisplayPage& page : s.pages) page.pixels.fill(9);
  // None of these values equals the one expected after the call, so a field that the reset misses
  // shows up.
  s.last_point = {3, 4};
  s.text_colour = 2;
  s.cursor = {7, 9};
  s.clip_region = {10, 20, 30, 40};

  screen.set_screen_mode(graphics_mode, 1, 0);

  EXPECT_EQ(s.mode, graphics_mode);
  EXPECT_EQ(s.drawing_page, 1);
  EXPECT_EQ(s.visible_page, 0);
  EXPECT_TRUE(all_zero(s.pages[0]));
  EXPECT_TRUE(all_zero(s.pages[1]));
  // The point starts in the middle of the 320 by 200 page: 320 / 2 and 200 / 2.
  EXPECT_EQ(s.last_point, (Point{160, 100}));
  EXPECT_EQ(s.text_colour, 15);
  EXPECT_EQ(s.clip_region.left, 0);
  EXPECT_EQ(s.clip_region.right, 319);
  EXPECT_EQ(s.clip_region.top, 0);
  EXPECT_EQ(s.clip_region.bottom, 199);
  EXPECT_EQ(s.cursor.row, 1);
  EXPECT_EQ(s.cursor.column, 1);
  EXPECT_EQ(display.modes, std::vector<bool>{true});
  EXPECT_EQ(display.shows, 0);  // the screen stays black until the first page copy
}

TEST_F(ScreenTest, RepeatedCallChangesNothing) {
  ScreenState& s = screen.state();
  draw_line(screen, {0, 0}, {319, 199}, 4, filled_box);
  s.last_point = {11, 12};
  s.text_colour = 3;
  s.cursor = {5, 41};
  // This has to be a copy: page() returns a reference, and comparing the page with itself would
  // pass whatever the call did.
  const DisplayPage before = page();

  screen.set_screen_mode(graphics_mode, 1, 0);

  EXPECT_EQ(page().pixels, before.pixels);
  EXPECT_EQ(s.last_point, (Point{11, 12}));
  EXPECT_EQ(s.text_colour, 3);
  EXPECT_EQ(s.cursor.row, 5);
  EXPECT_EQ(s.cursor.column, 41);
  // The one entry comes from the fixture's constructor; the repeated call must not switch the
  // display again.
  EXPECT_EQ(display.modes.size(), 1u);
  EXPECT_EQ(display.shows, 0);
}

TEST_F(ScreenTest, BadArgumentsFailAndKeepTheModeAndPages) {
  struct Case {
    std::int16_t mode, drawing, visible;
  };
  // A valid mode with a bad page, then a bad mode with valid pages. 256 is there because its low
  // byte is 0: a check made after cutting the number to a byte would take it for page 0.
  for (const Case c : {Case{7, 2, 0}, Case{7, 0, 2}, Case{256, 1, 0}, Case{7, 1, 256},
                       Case{-1, 1, 0}, Case{1, 1, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.mode << "," << c.drawing << "," << c.visible);
    // A successful change of pages sets the text colour back to 15, so a 3 that survives shows
    // that the call failed before it touched the state.
    screen.state().text_colour = 3;
    EXPECT_EQ(error_of([&] { screen.set_screen_mode(c.mode, c.drawing, c.visible); }),
              ErrorCode::illegal_function_call);
    EXPECT_EQ(screen.state().mode, graphics_mode);
    EXPECT_EQ(screen.state().drawing_page, 1);
    EXPECT_EQ(screen.state().visible_page, 0);
    EXPECT_EQ(screen.state().text_colour, 3);
  }
}

TEST(SetScreenMode, PageErrorFromTextModeLeavesTextMode) {
  RecordingDisplay display;
  Screen screen(display);
  // The mode itself is valid here, so the pages have to be checked before the display is switched;
  // otherwise the log would hold an entry.
  EXPECT_EQ(error_of([&] { screen.set_screen_mode(graphics_mode, 2, 0); }),
            ErrorCode::illegal_function_call);
  EXPECT_EQ(screen.state().mode, text_mode);
  EXPECT_TRUE(display.modes.empty());
}

TEST_F(ScreenTest, PageChangeKeepsPicturesAndPointButResetsTextColour) {
  page().at(5, 5) = 12;
  screen.state().last_point = {1, 2};
  screen.state().text_colour = 4;

  // The pages swap roles: page 1, which holds the pixel, becomes the visible one and page 0 the
  // one drawn on.
  screen.set_screen_mode(graphics_mode, 0, 1);

  EXPECT_EQ(screen.state().pages[1].at(5, 5), 12);
  EXPECT_EQ(screen.state().last_point, (Point{1, 2}));
  EXPECT_EQ(screen.state().text_colour, 15);
  EXPECT_EQ(display.modes.size(), 1u);
  // This must be an ASSERT: with nothing shown, last_shown is empty and the index below would run
  // past its end. Pixels lie row by row, so (5, 5) is at 5 * page_width + 5.
  ASSERT_EQ(display.shows, 1);  // the other page is now the one shown
  EXPECT_EQ(display.last_shown[5 * page_width + 5], 12);
}

TEST_F(ScreenTest, CopyPageOntoTheVisiblePageShowsIt) {
  page().at(7, 3) = 14;
  screen.copy_page(1, 0);
  EXPECT_EQ(screen.state().pages[0].at(7, 3), 14);
  ASSERT_EQ(display.shows, 1);
  EXPECT_EQ(display.last_shown[3 * page_width + 7], 14);
  // Drawing goes on on page 1; reads come from there, not from the shown page.
  page().at(7, 3) = 2;
  EXPECT_EQ(read_pixel(screen, 7, 3), 2);
  EXPECT_EQ(screen.state().drawing_page, 1);
  EXPECT_EQ(screen.state().visible_page, 0);
}

TEST_F(ScreenTest, CopyPageOntoItselfOrAHiddenPageShowsNothing) {
  page().at(1, 1) = 5;
  screen.copy_page(1, 1);
  EXPECT_EQ(page().at(1, 1), 5);
  screen.state().pages[0].at(2, 2) = 6;
  // The copy replaces the whole page rather than merging into it: the 6 from page 0 arrives, and
  // the 5 at (1, 1) is overwritten by page 0's black.
  screen.copy_page(0, 1);
  EXPECT_EQ(page().at(2, 2), 6);
  EXPECT_EQ(page().at(1, 1), 0);
  EXPECT_EQ(display.shows, 0);
}

TEST_F(ScreenTest, CopyPageRejectsMissingPages) {
  struct Case {
    std::int16_t source, destination;
  };
  // Each case has one bad page number, so source and destination are both shown to be checked.
  for (const Case c : {Case{2, 0}, Case{0, 2}, Case{-1, 0}, Case{1, 256}}) {
    EXPECT_EQ(error_of([&] { screen.copy_page(c.source, c.destination); }),
              ErrorCode::illegal_function_call);
  }
  EXPECT_EQ(display.shows, 0);
}

TEST_F(ScreenTest, RestoreTextModeEndsDrawing) {
  screen.restore_text_mode();
  EXPECT_EQ(display.modes, (std::vector<bool>{true, false}));
  EXPECT_EQ(screen.state().mode, text_mode);
  EXPECT_EQ(error_of([&] { draw_line(screen, {0, 0}, {1, 1}, 1, plain_line); }),
            ErrorCode::illegal_function_call);
  screen.restore_text_mode();  // once back, nothing more to do
  EXPECT_EQ(display.modes.size(), 2u);
}

TEST(PixelCoord, RoundsTiesToEvenAndKeepsTheLow16Bits) {
  struct Case {
    float value;
    std::int16_t coord;
  };
  // Rounding comes first, then the cut to 16 bits. 70000 - 65536 = 4464; 32767.6 rounds to 32768,
  // which wraps to -32768; 3.0e9 leaves 24064 after 45776 whole turns of 65536. A float near
  // 1.0e20 is a multiple of 2^43, so its low 16 bits are 0.
  for (const Case c : {Case{100.5f, 100}, Case{101.5f, 102}, Case{-0.5f, 0}, Case{-1.5f, -2},
                       Case{70000.0f, 4464}, Case{-70000.0f, -4464}, Case{32767.6f, -32768},
                       Case{3.0e9f, 24064}, Case{1.0e20f, 0}}) {
    EXPECT_EQ(pixel_coord(c.value), c.coord) << c.value;
  }
}

// Every length that each way of filling takes, and the lengths where they
// meet, at every alignment: exactly the pixels asked for change.
TEST(FillPixels, PaintsExactlyTheRunAtAnyLengthAndAlignment) {
  for (std::size_t offset = 0; offset < 8; ++offset) {
    for (std::size_t count = 0; count <= 40; ++count) {
      // The longest run ends before pixel 7 + 40 = 47, so some of the 64 pixels always remain
      // behind it to reveal a write past the end.
      std::array<ColourIndex, 64> row{};
      row.fill(3);
      fill_pixels(row.data() + offset, count, 12);
      for (std::size_t i = 0; i < row.size(); ++i) {
        const bool inside = i >= offset && i < offset + count;
        ASSERT_EQ(row[i], inside ? 12 : 3) << "offset " << offset << ", count " << count << ", pixel " << i;
      }
    }
  }
}

}  // namespace
}  // namespace gb::console
