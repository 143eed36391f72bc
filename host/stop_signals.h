// SPDX-License-Identifier: GPL-2.0-or-later
// The signals that ask the program to end as QUIT does: SIGINT (Ctrl+C where
// the game was started), SIGTERM, and SIGHUP (that terminal went away).  On
// Windows, the console's Ctrl+C, Ctrl+Break and close, log-off and shutdown.
#pragma once

#include <csignal>

namespace gb::host {

// While one exists, the stop signals set a flag that the hosts read at their
// next display or key call, so that the run ends in order: whole lines in
// every output, the screenshot written, exit status 0.  A thread may also
// block in wait() to hear of them at once, and a write that waits for a
// reader polls stop_fd() beside its descriptor, so that no stop is missed
// while it blocks.  The program makes the first one before any output, so
// that a start-up without descriptors to spare fails before it has changed a
// file; one made while another exists (the window's) shares its signals.
class StopSignals {
 public:
  // Throws std::runtime_error when the signals cannot be caught.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  static bool requested();
  // Asks for the end as a stop signal does, for a cause that is not a signal
  // (the window's display went away).  Safe in a signal handler.
  static void request();
  // Readable for good once a stop signal came (or end_waiting() was called:
  // requested() tells them apart); -1 while no StopSignals exists.  Not on
  // Windows, whose writes need not give up for a stop.
  static int stop_fd();

  // Blocks until a stop signal comes (true) or end_waiting() is called
  // (false).  A watcher waits once: on Linux, once a stop came, it returns
  // true at once for good.
  bool wait();
  void end_waiting();

 private:
#ifndef _WIN32
  static constexpr int signal_count = 3;
  struct sigaction saved_[signal_count]{};
#endif
};

}  // namespace gb::host
