// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <stdexcept>

namespace gb::host {

namespace {

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler only sets the flag and writes a byte to the pipe, both safe
// in a signal handler; a thread in wait() reads the byte.
volatile std::sig_atomic_t stop_signalled = 0;
int wake_pipe[2] = {-1, -1};
constexpr char signal_byte = 's';
constexpr char end_byte = 'x';

extern "C" void gb_on_stop_signal(int) {
  const int saved_errno = errno;
  stop_signalled = 1;
  const char byte = signal_byte;
  [[maybe_unused]] const ssize_t n = ::write(wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

}  // namespace

StopSignals::StopSignals() {
  static_assert(std::size(stop_signals) == signal_count);
  if (::pipe2(wake_pipe, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the stop signals");
  ::fcntl(wake_pipe[1], F_SETFL, O_NONBLOCK);  // the handler never blocks
  stop_signalled = 0;
  struct sigaction action {};
  action.sa_handler = gb_on_stop_signal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < signal_count; ++i) ::sigaction(stop_signals[i], &action, &saved_[i]);
}

StopSignals::~StopSignals() {
  for (int i = 0; i < signal_count; ++i) ::sigaction(stop_signals[i], &saved_[i], nullptr);
  ::close(wake_pipe[0]);
  ::close(wake_pipe[1]);
  wake_pipe[0] = wake_pipe[1] = -1;
}

bool StopSignals::requested() { return stop_signalled != 0; }

bool StopSignals::wait() {
  for (;;) {
    char byte = 0;
    const ssize_t n = ::read(wake_pipe[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    return n == 1 && byte == signal_byte;
  }
}

void StopSignals::end_waiting() {
  const char byte = end_byte;
  [[maybe_unused]] const ssize_t n = ::write(wake_pipe[1], &byte, 1);
}

}  // namespace gb::host
