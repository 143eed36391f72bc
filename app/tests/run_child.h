// SPDX-License-Identifier: GPL-2.0-or-later
// The built program as a child process, and what it left behind.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/text_file.h"

namespace gb::app::testing_support {

struct ChildResult {
  int status = -1;  // the exit status; -1 when the child did not exit by itself
  std::string out;
  std::string err;
};

// Runs the program with these arguments and `input` on its standard input.
ChildResult run_program(const std::vector<std::string>& args, const std::string& input = "");
// The same for another program, given by its full path.
ChildResult run_command(const std::string& program, const std::vector<std::string>& args);
// A run that was sent a signal once it was ready.
struct SignalledResult {
  ChildResult child;
  bool ready = false;         // the child got ready before the time given up
  double seconds_to_end = 0;  // from the signal to the end of its output
};
// Runs the program with these extra environment variables; once its standard
// output so far makes `ready` true, the child is sent `signal`: a handshake
// on what it has done, not on time.  A child that is not ready within
// `give_up` seconds, or has not ended that long after the signal, is killed.
SignalledResult run_program_signalled(const std::vector<std::string>& args,
                                      const std::function<bool(const std::string&)>& ready,
                                      int signal, const std::vector<std::string>& environment = {},
                                      double give_up = 60);
// Whether the text holds at least n lines.
bool has_lines(const std::string& text, std::size_t n);
// The same, handing standard output over piece by piece instead of keeping it.
ChildResult run_program_streaming(const std::vector<std::string>& args,
                                  const std::function<void(std::string_view)>& on_output);

using test_support::lines_of;
using test_support::read_file;

}  // namespace gb::app::testing_support
