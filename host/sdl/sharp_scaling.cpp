// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sharp_scaling.h"

#include <algorithm>

#include "console/ports/display.h"

namespace gb::host {

namespace {

int covering(int length, int page_length) {
  return std::max(1, (length + page_length - 1) / page_length);
}

}  // namespace

SDL_Point sharp_enlargement(int area_width, int area_height) {
  return {covering(area_width, ports::page_width), covering(area_height, ports::page_height)};
}

SharpScaling::~SharpScaling() {
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
}

bool SharpScaling::supported(SDL_Renderer* renderer) {
  return SDL_RenderTargetSupported(renderer) == SDL_TRUE;
}

bool SharpScaling::fit(const SDL_Rect& area) {
  const SDL_Point times = sharp_enlargement(area.w, area.h);
  const SDL_Point size = {times.x * ports::page_width, times.y * ports::page_height};
  if (enlarged_ != nullptr && size.x == size_.x && size.y == size_.y) return true;
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                size.x, size.y);
  if (enlarged_ == nullptr) return false;
  SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  size_ = size;
  return true;
}

void SharpScaling::copy(SDL_Texture* page, const SDL_Rect& area) {
  if (area.w <= 0 || area.h <= 0) return;
  // Without room for the enlarged texture the page is still shown, unblended.
  if (!fit(area) || SDL_SetRenderTarget(renderer_, enlarged_) != 0) {
    SDL_RenderCopy(renderer_, page, nullptr, &area);
    return;
  }
  SDL_SetTextureScaleMode(page, SDL_ScaleModeNearest);
  SDL_RenderCopy(renderer_, page, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderCopy(renderer_, enlarged_, nullptr, &area);
}

}  // namespace gb::host
