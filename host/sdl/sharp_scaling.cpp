// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sharp_scaling.h"
#include "host/sdl/sdl_library.h"

#include <algorithm>

namespace gb::host {

namespace {

// Scales the page to an area of any size with blending only where page pixels meet. Both ways
// first take the smallest whole multiple that covers the area, then shrink that linearly.
// SharpScaling does it with a render target texture, while SharpDrawing works out the same mix on
// the processor from taps computed once per size. SharpDrawing's fit must run before its draw, as
// it fills the taps, shifts and palette that draw reads.
int covering(int length, int page_length) {
  return std::max(1, (length + page_length - 1) / page_length);
}

}  // namespace

SDL_Point sharp_enlargement(int area_width, int area_height) {
  return {covering(area_width, ports::page_width), covering(area_height, ports::page_height)};
}

SharpScaling::~SharpScaling() {
  if (enlarged_ != nullptr) sdl().DestroyTexture(enlarged_);
}

bool SharpScaling::supported(SDL_Renderer* renderer) {
  return sdl().RenderTargetSupported(renderer) == SDL_TRUE;
}

bool SharpScaling::fit(const SDL_Rect& area) {
  const SDL_Point times = sharp_enlargement(area.w, area.h);
  const SDL_Point size = {times.x * ports::page_width, times.y * ports::page_height};
  // Areas that need the same multiples share one texture, so most small size changes cost no new
  // one.
  if (enlarged_ != nullptr && size.x == size_.x && size.y == size_.y) return true;
  if (enlarged_ != nullptr) sdl().DestroyTexture(enlarged_);
  enlarged_ = sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                size.x, size.y);
  // A failed creation leaves enlarged_ null, so the next call tries again whatever size_ still
  // holds.
  if (enlarged_ == nullptr) return false;
  sdl().SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  size_ = size;
  return true;
}

void SharpScaling::copy(SDL_Texture* page, const SDL_Rect& area) {
  if (area.w <= 0 || area.h <= 0) return;
  // Without room for the enlarged texture the page is still shown, unblended.
  if (!fit(area) || sdl().SetRenderTarget(renderer_, enlarged_) != 0) {
    sdl().RenderCopy(renderer_, page, nullptr, &area);
    return;
  }
  // Nearest keeps each page pixel a solid block in the enlargement; the linear step afterwards
  // then mixes colours only at block edges.
  sdl().SetTextureScaleMode(page, SDL_ScaleModeNearest);
  sdl().RenderCopy(renderer_, page, nullptr, nullptr);
  // The target must go back to the window before the enlarged texture can be drawn from.
  sdl().SetRenderTarget(renderer_, nullptr);
  sdl().RenderCopy(renderer_, enlarged_, nullptr, &area);
}

std::vector<SharpTap> sharp_taps(int shown, int page_length) {
  const int times = covering(shown, page_length);
  const std::int64_t enlarged = static_cast<std::int64_t>(times) * page_length;
  std::vector<SharpTap> taps(static_cast<std::size_t>(std::max(shown, 0)));
  for (int i = 0; i < shown; ++i) {
    // The line's centre in enlarged lines, less half a line: (2i + 1) E / 2S - 1/2.
    const std::int64_t numerator = (2 * i + 1) * enlarged - shown;
    const std::int64_t denominator = 2 * static_cast<std::int64_t>(shown);
    const std::int64_t line = std::max<std::int64_t>(numerator, 0) / denominator;
    // Held to the last enlarged line, so that the second tap never points past the page.
    const std::int64_t next = std::min(line + 1, enlarged - 1);
    SharpTap& tap = taps[static_cast<std::size_t>(i)];
    tap.first = static_cast<std::int16_t>(line / times);
    tap.second = static_cast<std::int16_t>(next / times);
    if (tap.second != tap.first && numerator > 0) {
      tap.share = static_cast<std::uint16_t>((numerator % denominator) * 256 / denominator);
    }
    // A second tap that adds nothing is dropped, so rows_showing does not count this line as
    // showing it.
    if (tap.share == 0) tap.second = tap.first;
  }
  return taps;
}

void SharpDrawing::fit(const SDL_Rect& area, const SDL_PixelFormat& format) {
  columns_ = sharp_taps(area.w, ports::page_width);
  rows_ = sharp_taps(area.h, ports::page_height);
  red_shift_ = format.Rshift;
  green_shift_ = format.Gshift;
  blue_shift_ = format.Bshift;
  alpha_ = format.Amask;
  for (std::size_t i = 0; i < rgb_.size(); ++i) {
    rgb_[i] = ports::default_palette[i];
    pixel_[i] = sdl().MapRGB(&format, rgb_[i].red, rgb_[i].green, rgb_[i].blue);
  }
}

SDL_Point SharpDrawing::rows_showing(int first_page_row, int end_page_row) const {
  // The binary searches rely on both taps never decreasing down the rows. The result is a
  // half-open range, first row in x and end in y: with the taps (0,0), (0,1), (1,1), page row 1
  // alone gives 1 and 3.
  const auto top = std::partition_point(rows_.begin(), rows_.end(), [&](const SharpTap& t) {
    return t.second < first_page_row;
  });
  const auto bottom = std::partition_point(top, rows_.end(), [&](const SharpTap& t) {
    return t.first < end_page_row;
  });
  return {static_cast<int>(top - rows_.begin()), static_cast<int>(bottom - rows_.begin())};
}

std::uint32_t SharpDrawing::blend(const std::uint8_t* upper, const std::uint8_t* lower,
                                  const SharpTap& column, unsigned row_share) const {
  const unsigned column_share = column.share;
  const auto channel = [&](std::uint8_t ports::Rgb::*c) {
    const unsigned top = (rgb_[upper[column.first] & 15].*c) * (256 - column_share) +
                         (rgb_[upper[column.second] & 15].*c) * column_share;
    const unsigned low = (rgb_[lower[column.first] & 15].*c) * (256 - column_share) +
                         (rgb_[lower[column.second] & 15].*c) * column_share;
    // The column and row weights each add up to 256, so the sum is scaled by 65536; adding half of
    // that rounds to nearest, and a full 255 still fits in 32 bits.
    return (top * (256 - row_share) + low * row_share + (1u << 15)) >> 16;
  };
  return channel(&ports::Rgb::red) << red_shift_ | channel(&ports::Rgb::green) << green_shift_ |
         channel(&ports::Rgb::blue) << blue_shift_ | alpha_;
}

// out points at row top, not at row 0 of the surface, and pitch counts bytes. Pixels are written
// as 32-bit values, so the format given to fit must be that wide.
void SharpDrawing::draw(ports::PagePixels pixels, std::uint8_t* out, int pitch, int top,
                        int bottom) const {
  const int w = static_cast<int>(columns_.size());
  for (int y = top; y < bottom; ++y, out += pitch) {
    auto* row = reinterpret_cast<std::uint32_t*>(out);
    const SharpTap& r = rows_[static_cast<std::size_t>(y)];
    const std::uint8_t* upper = pixels.data() + r.first * ports::page_width;
    const std::uint8_t* lower = pixels.data() + r.second * ports::page_width;
    for (int x = 0; x < w; ++x) {
      const SharpTap& c = columns_[static_cast<std::size_t>(x)];
      // Away from block edges both shares are 0 and the ready-mapped palette pixel is used without
      // blending.
      row[x] = (c.share | r.share) == 0 ? pixel_[upper[c.first] & 15] : blend(upper, lower, c, r.share);
    }
  }
}

}  // namespace gb::host
