// SPDX-License-Identifier: GPL-2.0-or-later
// The display of a headless run: every shown pass is one frame of virtual
// time.  The picture itself stays in the screen's pages.
#pragma once

#include <csignal>

#include "console/ports/display.h"
#include "host/virtual_clock.h"

namespace gb::app {

// SIGINT and SIGTERM, while one exists, ask the run to end as QUIT does: at
// the next shown pass, so that the trace and the recording end with whole
// lines and the exit status is 0, as in the window.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  static bool stop_requested();

 private:
  struct sigaction saved_int_ {};
  struct sigaction saved_term_ {};
};

class HeadlessDisplay final : public ports::Display {
 public:
  explicit HeadlessDisplay(host::VirtualClock& clock) : clock_(clock) {}
  void set_graphics_mode(bool) override {}
  // Throws ports::QuitRequest once a stop signal came.
  void show(ports::PagePixels) override;

 private:
  host::VirtualClock& clock_;
};

}  // namespace gb::app
