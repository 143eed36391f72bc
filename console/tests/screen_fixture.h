// SPDX-License-Identifier: GPL-2.0-or-later
// A screen in the graphics mode on a display that records what it was told,
// and helpers that read back the pixels an operation set.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "console/process.h"
#include "console/screen.h"

namespace gb::console::screen_test {

class RecordingDisplay final : public ports::Display {
 public:
  void set_graphics_mode(bool graphics) override { modes.push_back(graphics); }
  void show(ports::PagePixels pixels) override {
    ++shows;
    last_shown.assign(pixels.begin(), pixels.end());
  }

  std::vector<bool> modes;
  int shows = 0;
  std::vector<std::uint8_t> last_shown;
};

using PixelSet = std::set<std::pair<int, int>>;

// The error a call raised; fails the test when it raised none.
inline ErrorCode error_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const RunTimeError& error) {
    return error.code;
  }
  ADD_FAILURE() << "no run-time error raised";
  return ErrorCode::unprintable_error;
}

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() { screen.set_screen_mode(graphics_mode, 1, 0); }

  DisplayPage& page() { return screen.drawing_page(); }
  int pixel(int x, int y) { return page().at(x, y); }

  // Every pixel of the drawing page that is not colour 0, relative to (cx, cy).
  PixelSet drawn(int cx = 0, int cy = 0) {
    PixelSet set;
    for (int y = 0; y < page_height; ++y) {
      for (int x = 0; x < page_width; ++x) {
        if (page().at(x, y) != 0) set.insert({x - cx, y - cy});
      }
    }
    return set;
  }
  // Every pixel of one colour, relative to (cx, cy).
  PixelSet coloured(int colour, int cx = 0, int cy = 0) {
    PixelSet set;
    for (int y = 0; y < page_height; ++y) {
      for (int x = 0; x < page_width; ++x) {
        if (page().at(x, y) == colour) set.insert({x - cx, y - cy});
      }
    }
    return set;
  }

  RecordingDisplay display;
  Screen screen{display};
};

// A set given row by row: each row lists inclusive x ranges.
struct RowRanges {
  int y;
  std::vector<std::pair<int, int>> ranges;
};
inline PixelSet rows(const std::vector<RowRanges>& ranges) {
  PixelSet set;
  for (const RowRanges& row : ranges) {
    for (const auto& [from, to] : row.ranges) {
      for (int x = from; x <= to; ++x) set.insert({x, row.y});
    }
  }
  return set;
}

}  // namespace gb::console::screen_test
