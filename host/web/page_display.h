// SPDX-License-Identifier: GPL-2.0-or-later
// The page's canvas: 320 by 200 pixels of the visible page, scaled by the
// page's style.
#pragma once

#include <array>
#include <cstdint>

#include "console/ports/display.h"
#include "host/virtual_clock.h"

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

// Play: every shown pass is drawn at once, then the game waits for its frame
// slot.  Slots lie on a grid of absolute deadlines 1/fps apart, and a pass
// runs at the first animation frame that reaches half a period before its
// slot, so that displays of 60, 120 or 144 Hz all play fps passes a second.
class PageDisplay final : public ports::Display {
 public:
  explicit PageDisplay(int fps) : period_ms_(1000.0 / fps) {}

  void set_graphics_mode(bool graphics) override;
  void show(ports::PagePixels pixels) override;

 private:
  void wait_for_slot();

  PageCanvas canvas_;
  double period_ms_;
  double slot_ms_ = 0;  // the deadline of the pass shown last; 0 before the first
};

// Replay: passes run on the virtual clock as fast as the page can; the page
// is drawn now and then, so that the browser stays responsive, and at the end.
class ReplayDisplay final : public ports::Display {
 public:
  explicit ReplayDisplay(VirtualClock& clock) : clock_(clock) {}

  void set_graphics_mode(bool) override {}
  void show(ports::PagePixels pixels) override;
  // The canvas holds the visible page as the run left it.
  void draw_last() { canvas_.draw(last_); }

 private:
  VirtualClock& clock_;
  PageCanvas canvas_;
  std::array<std::uint8_t, ports::page_pixels> last_{};
  double yielded_ms_ = 0;
};

}  // namespace gb::host
