// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/headless/headless_display.h"

#include "console/ports/quit.h"
#include "host/stop_signals.h"

namespace gb::host {

// Advances the virtual clock before rendering sound, so the sound covers the new frame, and checks
// for a stop last.
void HeadlessDisplay::show(ports::PagePixels) {
  clock_.advance_frame();
  if (sound_ != nullptr) sound_->render_to_now();
  if (StopSignals::requested()) throw ports::QuitRequest{};
}

}  // namespace gb::host
