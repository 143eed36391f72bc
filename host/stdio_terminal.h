// SPDX-License-Identifier: GPL-2.0-or-later
// The process's own standard input and output as the terminal of a run
// without a window.
#pragma once

#include "console/ports/terminal.h"

namespace gb::host {

class StdioTerminal : public ports::Terminal {
 public:
  // Straight to file descriptor 1, unbuffered, so that a report is out even
  // if the process ends at once after it.
  void write(std::string_view bytes) override;
  bool input_is_console() override;
  bool output_is_console() override;
  // Throws away typed-ahead input, then blocks for one byte with echo and
  // line editing off; Ctrl+C is a key here, as the program keeps Ctrl+C
  // checking off while it runs.  Returns at end of input.
  void wait_key() override;
};

}  // namespace gb::host
