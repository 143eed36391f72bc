// SPDX-License-Identifier: GPL-2.0-or-later
// The 320 by 200 16-colour screen: pages, the palette and the display state
// that drawing and text share.
#pragma once

#include <array>
#include <cstdint>

#include "console/numbers.h"
#include "host/api/display.h"

namespace gb::console {

using ColourIndex = std::uint8_t;

inline constexpr int page_width = host::page_width;
inline constexpr int page_height = host::page_height;
inline constexpr int page_count = 2;  // the game uses pages 0 and 1
inline constexpr std::int16_t graphics_mode = 7;
inline constexpr std::int16_t text_mode = 0;

struct Rgb {
  std::uint8_t red, green, blue;
};
// The default palette, in ColourIndex order.
extern const std::array<Rgb, 16> default_palette;

struct DisplayPage {
  std::array<ColourIndex, host::page_pixels> pixels{};
  ColourIndex& at(int x, int y) { return pixels[y * page_width + x]; }
  ColourIndex at(int x, int y) const { return pixels[y * page_width + x]; }
};

struct Point {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct ClipRegion {
  std::int16_t left = 0, right = 319, top = 0, bottom = 199;
};

struct TextCursor {
  std::int16_t row = 1;     // 1..25
  std::int16_t column = 1;  // 1..41; 41 is the pending wrap
};

struct ScreenState {
  std::int16_t mode = text_mode;
  std::int16_t drawing_page = 0;
  std::int16_t visible_page = 0;
  Point last_point{160, 100};
  ClipRegion clip_region{};
  ColourIndex text_colour = 15;
  TextCursor cursor{};
  std::array<DisplayPage, page_count> pages{};
};

// A Single coordinate to a pixel coordinate: nearest, ties to even, keeping
// the low 16 bits of the result without an error.
std::int16_t pixel_coord(Single v);
// A point given as two Single values.
Point at(Single x, Single y);

class Screen {
 public:
  explicit Screen(host::Display& display);

  void set_screen_mode(std::int16_t mode, std::int16_t drawing_page, std::int16_t visible_page);
  void copy_page(std::int16_t source, std::int16_t destination);
  // Shutdown: back to the text mode of the start, if the graphics mode was used.
  void restore_text_mode();

  ScreenState& state() { return state_; }
  const ScreenState& state() const { return state_; }
  DisplayPage& drawing_page() { return state_.pages[state_.drawing_page]; }
  const DisplayPage& drawing_page() const { return state_.pages[state_.drawing_page]; }
  const DisplayPage& visible_page() const { return state_.pages[state_.visible_page]; }

 private:
  host::Display& display_;
  ScreenState state_{};
};

}  // namespace gb::console
