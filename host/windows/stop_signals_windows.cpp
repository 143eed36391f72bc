// SPDX-License-Identifier: GPL-2.0-or-later
// The stop signals of a Windows console: Ctrl+C, Ctrl+Break, the console
// closed, log-off and shutdown all end the run as SIGTERM does on Linux.
#include <windows.h>

#include <atomic>
#include <stdexcept>

#include "host/stop_signals.h"

namespace gb::host {

namespace {

std::atomic<bool> stop_signalled{false};
HANDLE stop_event = nullptr;     // auto-reset: one wait() hears one stop
HANDLE end_event = nullptr;      // auto-reset: one wait() ends for one end_waiting()
HANDLE finished_event = nullptr;  // manual: the run is over, the outputs are whole
int users = 0;  // the StopSignals that exist; the first sets the handler

// Windows ends the process as soon as the handler of a close, log-off or
// shutdown returns, so that handler waits for the run to end in order (its
// lines, its recording's end, its screenshot), within the few seconds Windows
// gives it.  Ctrl+C and Ctrl+Break leave the process alone once handled.
constexpr DWORD close_grace_ms = 4500;

BOOL WINAPI on_console_event(DWORD event) {
  StopSignals::request();
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    WaitForSingleObject(finished_event, close_grace_ms);
  return TRUE;
}

}  // namespace

StopSignals::StopSignals() {
  // One made while another exists (the window's, inside the program's) shares it.
  if (users++ > 0) return;
  if (finished_event != nullptr) CloseHandle(finished_event);
  stop_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  end_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  finished_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (stop_event == nullptr || end_event == nullptr || finished_event == nullptr ||
      !SetConsoleCtrlHandler(on_console_event, TRUE)) {
    users = 0;
    throw std::runtime_error("the console's stop events cannot be caught");
  }
  stop_signalled = false;
}

StopSignals::~StopSignals() {
  if (--users > 0) return;
  SetEvent(finished_event);
  SetConsoleCtrlHandler(on_console_event, FALSE);
  // A handler may be waiting on the finished event still: it is left open,
  // as the process ends right after.
  CloseHandle(stop_event);
  CloseHandle(end_event);
  stop_event = end_event = nullptr;
}

bool StopSignals::requested() { return stop_signalled; }

void StopSignals::request() {
  stop_signalled = true;
  SetEvent(stop_event);
}

bool StopSignals::wait() {
  const HANDLE events[] = {stop_event, end_event};
  return WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0;
}

void StopSignals::end_waiting() { SetEvent(end_event); }

}  // namespace gb::host
