// SPDX-License-Identifier: GPL-2.0-or-later
// The window mode of a build without the window host: it plays nothing and
// says so, as a window that could not start does.
#include <cstdlib>

#include "app/runner.h"

namespace gb::app {

RunResult run_window(const Options&, const KeyScript&, OutputFiles&, SettingsFile*) {
  return host_not_started("this build has no window; play it with --headless");
}

// No audio device can be left behind.
void exit_program(console::ExitStatus status) { std::exit(exit_code(status)); }

}  // namespace gb::app
