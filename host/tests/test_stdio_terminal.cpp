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

#include "host/headless/stdio_terminal.h"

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
  usleep(50'000);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  usleep(200'000);  // the child is in wait_key now, with echo off
  ASSERT_EQ(write(master, "k", 1), 1);
  usleep(50'000);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  EXPECT_EQ(exit_status_of(child), ok);
  // The echo of the typed-ahead key only: the answer was not echoed.
  std::string echoed;
  char buffer[64];
  pollfd output{master, POLLIN, 0};
  while (poll(&output, 1, 100) == 1) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    echoed.append(buffer, static_cast<std::size_t>(n));
  }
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
