// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "host/stdio_terminal.h"

namespace gb::host {
namespace {

// What a child reports back through its exit status.
enum ChildResult { ok = 0, input_left_over = 1, settings_not_restored = 2, not_started = 3 };

// In a child with standard input on `input`: waits for the key once `go`
// gives a byte, and when `go` gives another tells whether anything was left
// unread and whether the terminal settings came back.
[[noreturn]] void wait_key_in_child(int input, int go) {
  dup2(input, STDIN_FILENO);
  char byte;
  if (read(go, &byte, 1) != 1) _exit(not_started);
  termios before{};
  const bool terminal = tcgetattr(STDIN_FILENO, &before) == 0;
  StdioTerminal().wait_key();
  if (terminal) {
    termios after{};
    tcgetattr(STDIN_FILENO, &after);
    if (after.c_lflag != before.c_lflag) _exit(settings_not_restored);
  }
  if (read(go, &byte, 1) != 1) _exit(not_started);
  fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  _exit(read(STDIN_FILENO, &byte, 1) == 1 ? input_left_over : ok);
}

// What the terminal's master side shows until it has been quiet for `ms`
// milliseconds.
std::string read_master(int master, int ms) {
  std::string text;
  char buffer[64];
  pollfd output{master, POLLIN, 0};
  while (poll(&output, 1, ms) == 1) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// Waits, up to 10 s, until the terminal has echo off: the child is waiting
// for its key, and what was typed before is gone.
bool echo_goes_off(int master) {
  for (int i = 0; i < 10000; ++i) {
    termios mode{};
    if (tcgetattr(master, &mode) == 0 && (mode.c_lflag & ECHO) == 0) return true;
    usleep(1000);
  }
  return false;
}

int exit_status_of(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StdioTerminal, WaitKeyOnTheConsoleDropsTypedAheadKeysAndDoesNotEcho) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  if (child == 0) wait_key_in_child(slave, go[0]);
  ASSERT_EQ(write(master, "x", 1), 1);  // typed before the prompt: must not answer it
  // Its echo: the terminal has taken it.
  char echo = 0;
  pollfd output{master, POLLIN, 0};
  ASSERT_EQ(poll(&output, 1, 10'000), 1) << "no echo";
  ASSERT_EQ(read(master, &echo, 1), 1);
  std::string echoed(1, echo);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  ASSERT_TRUE(echo_goes_off(master));
  ASSERT_EQ(write(master, "k", 1), 1);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  EXPECT_EQ(exit_status_of(child), ok);
  // The echo of the typed-ahead key only: the answer was not echoed.
  echoed += read_master(master, 100);
  EXPECT_EQ(echoed, "x");
  close(master);
  close(slave);
}

TEST(StdioTerminal, WaitKeyFromAPipeTakesOneByteAndReturnsAtEndOfInput) {
  for (const std::string input : {"kz", ""}) {
    int data[2], go[2];
    ASSERT_EQ(pipe(data), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(data[1]);
      wait_key_in_child(data[0], go[0]);
    }
    close(data[0]);
    ASSERT_EQ(write(data[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(data[1]);
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    EXPECT_EQ(exit_status_of(child), input.empty() ? ok : input_left_over) << input;
  }
}

}  // namespace
}  // namespace gb::host
