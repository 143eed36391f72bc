// SPDX-License-Identifier: GPL-2.0-or-later
// The page's canvas: 320 by 200 pixels of the visible page, scaled by the
// page's style.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "console/ports/display.h"
#include "host/virtual_clock.h"
#include "host/web/frame_slots.h"

namespace gb::host {

// The canvas's own pixels, converted through the palette.
class PageCanvas {
 public:
  PageCanvas();
  void draw(ports::PagePixels pixels);

 private:
  std::array<std::uint32_t, 16> colours_{};  // the palette as canvas pixels (RGBA in memory)
  std::array<std::uint32_t, ports::page_pixels> rgba_{};
};

// Play: every shown pass is drawn at once, then the game waits for the
// animation frame of its slot.
class PageDisplay final : public ports::Display {
 public:
  explicit PageDisplay(int fps) : slots_(fps) {}

  void set_graphics_mode(bool graphics) override;
  void show(ports::PagePixels pixels) override;

 private:
  PageCanvas canvas_;
  FrameSlots slots_;
};

// Replay: passes run on the virtual clock as fast as the page can; the page
// is drawn now and then, so that the browser stays responsive, and when the
// run leaves the graphics mode at its end.
class ReplayDisplay final : public ports::Display {
 public:
  explicit ReplayDisplay(VirtualClock& clock) : clock_(clock) {}

  void set_graphics_mode(bool graphics) override;
  void show(ports::PagePixels pixels) override;

 private:
  VirtualClock& clock_;
  PageCanvas canvas_;
  // The visible page, which stays where it is while the screen lives: it
  // is drawn from there, never copied at every pass.
  std::optional<ports::PagePixels> shown_;
  double yielded_ms_ = 0;
  int unclocked_passes_ = 0;
};

}  // namespace gb::host
