// SPDX-License-Identifier: GPL-2.0-or-later
// Sharp scaling on the renderer: the page is enlarged by whole numbers with
// nearest neighbour to the smallest size that covers the shown area, then
// brought down to the area's exact size with linear filtering.  Every page
// pixel keeps its colour, rows and columns stay even to within one line, and
// only the line that crosses an edge between page pixels is a blend.
#pragma once

#include <SDL.h>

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

}  // namespace gb::host
