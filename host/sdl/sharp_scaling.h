// SPDX-License-Identifier: GPL-2.0-or-later
// Sharp scaling on the renderer: the page is enlarged by whole numbers with
// nearest neighbour to the smallest size that covers the shown area, then
// brought down to the area's exact size with linear filtering.  Every page
// pixel keeps its colour, rows and columns stay even to within one line, and
// only the line that crosses an edge between page pixels is a blend.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "console/ports/display.h"

namespace gb::host {

// The page's whole-number enlargement, across and down, that covers an
// area of this size.
SDL_Point sharp_enlargement(int area_width, int area_height);

class SharpScaling {
 public:
  explicit SharpScaling(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SharpScaling();
  SharpScaling(const SharpScaling&) = delete;
  SharpScaling& operator=(const SharpScaling&) = delete;

  // Whether the renderer can draw into a texture, which this needs.
  static bool supported(SDL_Renderer* renderer);
  // Copies the page's texture into the area of the render target.  The
  // enlarged texture is made anew only when the area's size changes.
  void copy(SDL_Texture* page, const SDL_Rect& area);

 private:
  bool fit(const SDL_Rect& area);

  SDL_Renderer* renderer_;
  SDL_Texture* enlarged_ = nullptr;
  SDL_Point size_{};
};

// One shown line of the area (a row or a column): the page line it takes
// and the one after, and that one's share of 256.  A share of 0 is a line
// that lies wholly within one page line.
struct SharpTap {
  std::int16_t first = 0;
  std::int16_t second = 0;
  std::uint16_t share = 0;
};

// The taps of `shown` lines showing `page_length` page lines, sampled as the
// renderer samples the enlarged texture: at each line's centre, linearly
// between the two nearest enlarged lines.
std::vector<SharpTap> sharp_taps(int shown, int page_length);

// The same scaling drawn by the processor into 32-bit pixels, for the window
// that has no renderer.
class SharpDrawing {
 public:
  // The area and the pixel format drawn into; taps are made here, once for
  // each size of the window.
  void fit(const SDL_Rect& area, const SDL_PixelFormat& format);
  // The area's rows first .. last - 1 that show any of page rows
  // first_page_row .. end_page_row - 1, blends included.
  SDL_Point rows_showing(int first_page_row, int end_page_row) const;
  // Rows top .. bottom - 1 of the area; out points at the first pixel of row top.
  void draw(ports::PagePixels pixels, std::uint8_t* out, int pitch, int top, int bottom) const;

 private:
  std::uint32_t blend(const std::uint8_t* upper, const std::uint8_t* lower, const SharpTap& column,
                      unsigned row_share) const;

  std::vector<SharpTap> columns_;
  std::vector<SharpTap> rows_;
  std::array<ports::Rgb, 16> rgb_{};
  std::array<std::uint32_t, 16> pixel_{};
  int red_shift_ = 0;
  int green_shift_ = 0;
  int blue_shift_ = 0;
  std::uint32_t alpha_ = 0;
};

}  // namespace gb::host
