// SPDX-License-Identifier: GPL-2.0-or-later
// The runs of the program: the command line checked, the output files made
// and the hosts chosen.
#pragma once

#include "app/outputs.h"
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

// A host that could not start: "Error during run-time initialization" on
// standard output, the host's reason on standard error, status 1.
RunResult host_not_started(const std::string& reason);

// A headless run's outputs have begun (OutputFiles::begin).
RunResult run_headless(const Options& options, const KeyScript& script, const RunFiles& files);
// The window begins the outputs once it has opened; a run whose window did
// not is no run, and its outputs are taken back.  settings, when there is
// one, takes what the player changed in the window.
RunResult run_window(const Options& options, const KeyScript& script, OutputFiles& outputs,
                     SettingsFile* settings);
// The outputs could not begin: the reason is on standard error.
RunResult outputs_not_begun();

// The whole program: the command line, the key script, the output files and
// the run; returns the exit status.
console::ExitStatus run_program(int argc, const char* const* argv);
// Ends the process with the status of run_program.
[[noreturn]] void exit_program(console::ExitStatus status);

}  // namespace gb::app
