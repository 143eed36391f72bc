// SPDX-License-Identifier: GPL-2.0-or-later
// The display of a headless run: every shown pass is one frame of virtual
// time.  The picture itself stays in the screen's pages.
#pragma once

#include "console/ports/display.h"
#include "host/headless/rendered_speaker.h"
#include "host/virtual_clock.h"

namespace gb::host {

class HeadlessDisplay final : public ports::Display {
 public:
  // A speaker that saves its sound is rendered up to every shown pass, so
  // that its file keeps up with the game.
  explicit HeadlessDisplay(VirtualClock& clock, RenderedSpeaker* sound = nullptr)
      : clock_(clock), sound_(sound) {}
  void set_graphics_mode(bool) override {}
  // Throws ports::QuitRequest once a stop signal came.
  void show(ports::PagePixels) override;

 private:
  VirtualClock& clock_;
  RenderedSpeaker* sound_;
};

}  // namespace gb::host
