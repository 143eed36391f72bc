// SPDX-License-Identifier: GPL-2.0-or-later
// The program where its surroundings work against it: a reader that stops
// reading, closed standard streams, few file descriptors, a file-size
// limit, and names that hold escape sequences.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "app/tests/run_child.h"
#include "testing/read_waiting.h"
#include "testing/temp_dir.h"

namespace gb::app {
namespace {

using testing_support::ChildResult;
using testing_support::lines_of;
using testing_support::read_file;
using test_support::TempDir;

// The program started by the shell, which closes descriptors and sets limits
// as a user's command line would: `shell` runs with the program as "$0".
ChildResult run_in_shell(const std::string& shell, const std::vector<std::string>& args) {
  std::vector<std::string> command = {"-c", shell + " \"$@\"", GB_PROGRAM};
  command.insert(command.end(), args.begin(), args.end());
  return testing_support::run_command("/bin/sh", command);
}

void expect_whole_lines(const std::string& text, const std::string& what) {
  ASSERT_FALSE(text.empty()) << what;
  EXPECT_TRUE(text.ends_with("\n")) << what;
  for (const std::string& line : lines_of(text))
    EXPECT_TRUE(line.starts_with("{") && line.ends_with("}")) << what << ": " << line;
}

// The reader holds the FIFO open and never reads: every write soon waits.
TEST(Surroundings, AStopEndsARunWhoseOutputWaitsForItsReader) {
  // The frames list and a trace on standard output are written the same way.
  for (const int signal : {SIGTERM, SIGINT}) {
    TempDir dir;
    const std::string fifo = dir.path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Full: the pipe holds the most it takes and did not change in the
    // 100 ms since the last look, so the program waits in a write.
    const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
    int last = -1;
    const auto full = [&](const std::string&) {
      int held = 0;
      const bool still = ::ioctl(reader, FIONREAD, &held) == 0 && held > capacity / 2 && held == last;
      last = held;
      return still;
    };
    const auto run = testing_support::run_program_signalled(
        {"--headless", "--passes", "1000000000", "--trace", fifo}, full, signal, {}, 8);
    const std::string what = "signal " + std::to_string(signal);
    EXPECT_TRUE(run.ready) << what << ": the pipe never filled";
    EXPECT_LT(run.seconds_to_end, 1.0) << what;
    EXPECT_EQ(run.child.status, 0) << what << ": " << run.child.err;
    EXPECT_EQ(run.child.err, "") << what;
    const std::string held = test_support::read_waiting(reader);
    ::close(reader);
    expect_whole_lines(held, what);
  }
}

TEST(Surroundings, ClosedStandardStreamsNeverBecomeAnOutput) {
  TempDir dir;
  const std::string record = dir.path("r.keys");
  // Standard output closed: the recording is the first file opened, and
  // would be descriptor 1, where the trace goes.
  const ChildResult closed = run_in_shell(
      "\"$0\" >&-", {"--headless", "--passes", "300", "--trace", "-", "--record", record});
  EXPECT_EQ(closed.status, 2);
  EXPECT_EQ(closed.err, "gravelbouncer: --trace -: the program was started without standard output\n");
  EXPECT_FALSE(std::filesystem::exists(record));

  const std::string wav = dir.path("s.wav");
  const ChildResult played =
      run_in_shell("\"$0\" >&-", {"--headless", "--passes", "300", "--record", record, "--wav", wav});
  ASSERT_EQ(played.status, 0) << played.err;
  const std::string recorded = read_file(record);
  EXPECT_EQ(recorded, "seed 43200\nend 300\n");
  EXPECT_EQ(read_file(wav).substr(0, 4), "RIFF");

  const ChildResult no_input =
      run_in_shell("\"$0\" <&-", {"--headless", "--passes", "3", "--keys", "-"});
  EXPECT_EQ(no_input.status, 2);
  EXPECT_EQ(no_input.err, "gravelbouncer: --keys -: the program was started without standard input\n");

  // Standard error closed: the failure is still a failure, and no file
  // opened takes descriptor 2 to receive the report.
  const std::string trace = dir.path("t.jsonl");
  const ChildResult silent = run_in_shell(
      "\"$0\" 2>&-", {"--headless", "--passes", "3", "--keys", dir.path("missing.keys"), "--trace", trace});
  EXPECT_EQ(silent.status, 2);
  EXPECT_FALSE(std::filesystem::exists(trace));
}

// However few descriptors there are, a run that cannot set itself up says
// so and leaves the old files as they were.
TEST(Surroundings, TooFewDescriptorsFailCleanlyAndEmptyNothing) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers' checks open pipes of their own, and without descriptors
  // they report the program's objects as broken.
  GTEST_SKIP() << "under the sanitizers";
#endif
  TempDir dir;
  const std::string trace = dir.path("t.jsonl");
  const std::string record = dir.path("r.keys");
  bool refused = false;
  bool emulator_failed = false;
  for (int limit = 3; limit <= 12; ++limit) {
    dir.write("t.jsonl", "old trace\n");
    dir.write("r.keys", "old recording\n");
    const ChildResult run = run_in_shell("ulimit -n " + std::to_string(limit) + " && exec \"$0\"",
                                         {"--headless", "--passes", "10", "--trace", trace, "--record", record});
    const std::string what = "ulimit -n " + std::to_string(limit) + ": " + run.err;
    // Below some limit the program's libraries cannot be loaded, or the
    // emulator that runs a cross-built program cannot start, and the shell
    // says so: the program never ran.
    if (run.err.starts_with("/bin/sh: ")) {
      emulator_failed = true;
      continue;
    }
    if (run.status == 0 || run.status == 127) continue;
    refused = true;
    EXPECT_EQ(run.status, 1) << what;
    EXPECT_TRUE(run.err.starts_with("gravelbouncer: ")) << what;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << what;
    EXPECT_EQ(read_file(trace), "old trace\n") << what;
    EXPECT_EQ(read_file(record), "old recording\n") << what;
  }
  // An emulator (QEMU for a cross-built program) takes more descriptors than
  // the program does, so no limit starts it and leaves it too few.
  if (!refused && emulator_failed) GTEST_SKIP() << "no limit starts the emulator but not the program";
  EXPECT_TRUE(refused) << "no limit was low enough";
}

TEST(Surroundings, AFileSizeLimitTakesThePathOfAFullDisk) {
  TempDir dir;
  const std::string trace = dir.path("t.jsonl");
  const std::string list = dir.path("frames.txt");
  const ChildResult run = run_in_shell(
      "ulimit -f 64 && exec \"$0\"",
      {"--headless", "--passes", "100000", "--trace", trace, "--frames", dir.path("frames"), "--frames-list", list});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.starts_with("gravelbouncer: " + dir.path("")) && run.err.ends_with(": File too large\n"))
      << run.err;
  expect_whole_lines(read_file(trace), "trace");
  EXPECT_TRUE(read_file(list).ends_with("\n"));
  EXPECT_LE(std::filesystem::file_size(trace), 64u * 1024);
}

// ESC, BEL and a newline in a name, which a terminal would act on.
TEST(Surroundings, ControlBytesInNamesAndValuesAreShownEscapedOnce) {
  TempDir dir;
  // Inside a plain file, so that no folder of that name can be made.
  const std::string file = dir.write("file", "");
  const std::string hostile = file + "/no\x1b]0;HACKED\asuch\x1b[2J/x\ny";
  const std::string shown = file + "/no\\x1b]0;HACKED\\x07such\\x1b[2J/x\\x0ay";
  const struct {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{"--headless", "--passes", "5", "--trace", hostile}, "gravelbouncer: " + shown + ": "},
      {{"--headless", "--passes", "5", "--keys", hostile}, "gravelbouncer: " + shown + ": "},
      {{"--headless", "--passes", "5", "--frames", hostile}, "gravelbouncer: " + shown + ": "},
      {{"--headless", "--passes", "5", "--fps", "1\x1b[2J"}, "--fps: '1\\x1b[2J' is not a whole decimal number"},
  };
  for (const auto& c : cases) {
    const ChildResult run = testing_support::run_program(c.args);
    EXPECT_EQ(run.status, 2) << c.expected;
    EXPECT_EQ(run.err.rfind(c.expected, 0), 0u) << run.err;
    for (const char byte : run.err)
      EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7f)) << run.err;
  }
  // The settings file's folder, in a window run (which reads it).
  const std::string config = dir.path("\x1b[2J");
  std::filesystem::create_directories(config + "/gravelbouncer/settings.ini");
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string before = saved != nullptr ? saved : "";
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  const ChildResult window = testing_support::run_program({"--no-sound", "--passes", "1"});
  ::unsetenv("SDL_VIDEODRIVER");
  if (saved != nullptr) ::setenv("XDG_CONFIG_HOME", before.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_NE(window.err.find("gravelbouncer: " + dir.path("\\x1b[2J") + "/gravelbouncer/settings.ini: cannot be read"),
            std::string::npos)
      << window.err;
  EXPECT_EQ(window.err.find('\x1b'), std::string::npos) << window.err;
}

}  // namespace
}  // namespace gb::app
