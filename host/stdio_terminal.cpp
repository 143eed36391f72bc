// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/stdio_terminal.h"

#include <cerrno>
#ifndef _WIN32
#include <termios.h>
#endif
#include <unistd.h>

#include "host/write_whole.h"

namespace gb::host {

void StdioTerminal::write(std::string_view bytes) {
  // A failure has nobody left to tell: the output is closed or a full device.
  write_whole(STDOUT_FILENO, bytes);
}

bool StdioTerminal::input_is_console() { return ::isatty(STDIN_FILENO) == 1; }

bool StdioTerminal::output_is_console() { return ::isatty(STDOUT_FILENO) == 1; }

#ifndef _WIN32
namespace {

// One byte from standard input; false at end of input or on a read error.
bool read_one_byte() {
  char byte;
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n == 1) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

}  // namespace

void StdioTerminal::wait_key() {
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) {
    read_one_byte();  // not a terminal: the next byte is the key
    return;
  }
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Typed-ahead input is thrown away in the same step as the mode changes,
  // so no key can slip in between with echo still on.
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  read_one_byte();
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}
#endif  // the console of Windows: stdio_terminal_windows.cpp

}  // namespace gb::host
