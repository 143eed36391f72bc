// SPDX-License-Identifier: GPL-2.0-or-later
// The runs of the program: the command line checked, the output files made
// and the hosts chosen.
#pragma once

#include "app/play.h"

namespace gb::app {

// How a run ended: its exit status, and whether its host started at all.
struct RunResult {
  console::ExitStatus status;
  bool host_started;
};

// A run whose sound did not all reach its WAV file failed: the reason on
// standard error, and the exit status 1 unless it failed already.
console::ExitStatus sound_not_saved(const std::string& reason, console::ExitStatus status);

RunResult run_headless(const Options& options, const KeyScript& script, const RunFiles& files);
// settings, when there is one, takes what the player changed in the window.
RunResult run_window(const Options& options, const KeyScript& script, const RunFiles& files,
                     SettingsFile* settings);

// The whole program: the command line, the key script, the output files and
// the run; returns the exit status.
console::ExitStatus run_program(int argc, const char* const* argv);
// Ends the process with the status of run_program.
[[noreturn]] void exit_program(console::ExitStatus status);

}  // namespace gb::app
