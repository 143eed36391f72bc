// SPDX-License-Identifier: GPL-2.0-or-later
// The window mode of a build without the window host: it plays nothing and
// says so, as a window that could not start does.
#include <cstdlib>

#include "app/runner.h"
#include "host/stdio_terminal.h"

namespace gb::app {

RunResult run_window(const Options&, const KeyScript&, const RunFiles&, SettingsFile*) {
  host::StdioTerminal terminal;
  return {console::Runtime(terminal, false)
              .startup_failure(console::ErrorCode::initialization_failed,
                               "this build has no window; play it with --headless"),
          false};
}

// No audio device can be left behind.
void exit_program(console::ExitStatus status) { std::exit(exit_code(status)); }

}  // namespace gb::app
