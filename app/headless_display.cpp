// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/headless_display.h"

#include "console/ports/quit.h"

namespace gb::app {

namespace {

// The handler only sets this flag; the throw waits for show(), as a handler cannot safely throw.
volatile std::sig_atomic_t stop_signalled = 0;

extern "C" void gb_app_on_stop_signal(int) { stop_signalled = 1; }

}  // namespace

StopSignals::StopSignals() {
  // Cleared before the handlers are installed, so a stop from an earlier run does not end this
  // one.
  stop_signalled = 0;
  struct sigaction action {};
  action.sa_handler = gb_app_on_stop_signal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, &saved_int_);
  ::sigaction(SIGTERM, &action, &saved_term_);
}

StopSignals::~StopSignals() {
  ::sigaction(SIGINT, &saved_int_, nullptr);
  ::sigaction(SIGTERM, &saved_term_, nullptr);
}

bool StopSignals::stop_requested() { return stop_signalled != 0; }

void HeadlessDisplay::show(ports::PagePixels) {
  // The clock moves first, so the pass that notices a stop still counts as a frame.
  clock_.advance_frame();
  if (StopSignals::stop_requested()) throw ports::QuitRequest{};
}

}  // namespace gb::app
