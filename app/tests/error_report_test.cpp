// SPDX-License-Identifier: GPL-2.0-or-later
// The error report and exit status of the built program, seen from outside as
// a user or a script sees them: a child process with standard output on a
// pipe, so no exit prompt waits.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Outcome {
  std::string output;
  int status = -1;  // exit status, or -1 when the child did not exit normally
};

// Runs `gravelbouncer --headless --passes 1` with extra environment entries;
// standard input comes from /dev/null.
Outcome run_program(const std::vector<std::string>& environment) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    const int null_input = open("/dev/null", O_RDONLY);
    dup2(null_input, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    unsetenv("NO87");
    unsetenv("GRAVELBOUNCER_TEST_RAISE_ERROR");
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    execl(GB_PROGRAM, GB_PROGRAM, "--headless", "--passes", "1",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  Outcome outcome;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) outcome.output.append(buffer, static_cast<std::size_t>(n));
    if (n < 0 && errno != EINTR) break;
  }
  close(out[0]);
  int wait_status = 0;
  if (waitpid(child, &wait_status, 0) == child && WIFEXITED(wait_status)) {
    outcome.status = WEXITSTATUS(wait_status);
  }
  return outcome;
}

const std::string address = "[0-9A-F]{4}:[0-9A-F]{4}";

TEST(ErrorReport, RunTimeErrorsAreReportedByteForByteWithStatusOne) {
  struct Case {
    const char* number;
    std::string report;
  };
  const Case cases[] = {
      {"6", "\r\nOverflow in module _XELTLST at address " + address + "\r\n"},
      {"200", "\r\nUnprintable error in module _XELTLST at address " + address + "\r\n"},
  };
  for (const Case& c : cases) {
    const Outcome outcome =
        run_program({std::string("GRAVELBOUNCER_TEST_RAISE_ERROR=") + c.number});
    EXPECT_EQ(outcome.status, 1) << c.number;
    EXPECT_TRUE(std::regex_match(outcome.output, std::regex(c.report)))
        << c.number << ": [" << outcome.output << "]";
  }
}

TEST(ErrorReport, LowLevelFailureEndsWithStatus255) {
  const Outcome outcome = run_program({"GRAVELBOUNCER_TEST_RAISE_ERROR=0x9A00"});
  EXPECT_EQ(outcome.status, 255);
  EXPECT_EQ(outcome.output, "\r\nrun-time error R6000\r\n- stack overflow\r\n");
}

TEST(ErrorReport, NormalRunIsSilentWithStatusZero) {
  const Outcome plain = run_program({});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.output, "");
  const Outcome no87 = run_program({"NO87=  off"});
  EXPECT_EQ(no87.status, 0);
  EXPECT_EQ(no87.output, "off\r\n");
}

}  // namespace
