// SPDX-License-Identifier: GPL-2.0-or-later
// What the screen service tells the platform: only the visible page, whole.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace gb::ports {

inline constexpr int page_width = 320;
inline constexpr int page_height = 200;
inline constexpr int page_pixels = page_width * page_height;

// One page of ColourIndex values (0..15), row by row.
using PagePixels = std::span<const std::uint8_t, page_pixels>;

// A shown colour, 8 bits per channel.
struct Rgb {
  std::uint8_t red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The fixed 16-colour palette of the graphics mode, in ColourIndex order:
// the low-intensity colours at AA, brown with its green at 55, and the bright
// ones with 55 added to every channel.
inline constexpr std::array<Rgb, 16> default_palette{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

class Display {
 public:
  virtual ~Display() = default;
  // The screen entered the 320 by 200 graphics mode (true), or went back to
  // the text mode the program found at start (false).
  virtual void set_graphics_mode(bool graphics) = 0;
  // The visible page now holds these pixels: a page copy onto it, or a new
  // visible page.  A window presents them here and paces the next pass.
  virtual void show(PagePixels pixels) = 0;
};

}  // namespace gb::ports
