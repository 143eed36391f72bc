// SPDX-License-Identifier: GPL-2.0-or-later
// How the process ends, as its exit status tells the shell.
#pragma once

namespace gb::console {

enum class ExitStatus : int {
  ok = 0,  // QUIT, a closed window, a stop signal, the last of the passes asked for
  // A run-time error (the original ended those with 0: a failure would look
  // like success to a script), a host that could not start, or an output
  // that could not be written during the run.
  failed = 1,
  bad_input = 2,    // a bad command line, key script or output, found before the first pass
  low_level = 255,  // a low-level failure, as the original's
};

// A run that went well so far takes the failure; one that failed keeps its own.
constexpr ExitStatus worse(ExitStatus status, ExitStatus failure) {
  return status == ExitStatus::ok ? failure : status;
}

constexpr int exit_code(ExitStatus status) { return static_cast<int>(status); }

}  // namespace gb::console
