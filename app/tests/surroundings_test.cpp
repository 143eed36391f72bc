// SPDX-License-Identifier: GPL-2.0-or-later
// The program where its surroundings work against it: a reader that stops
// reading, closed standard streams, few file descriptors, a file-size
// limit, and names that hold escape sequences.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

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

// A whole line of the trace (a JSON object) or of the frames list.
bool whole_line(const std::string& line) {
  if (line.starts_with("{")) return line.ends_with("}");
  if (line.starts_with("file ")) return line.ends_with(".png");
  return line == "ffconcat version 1.0" || line.starts_with("duration ") || line.starts_with("option framerate ");
}

// A run whose output is a FIFO that this process holds open and never
// reads, so that every write soon waits; `on_stdout` puts the program's
// standard output there too.  Once the pipe is full the run is sent `signal`.
struct StoppedRun {
  bool filled = false;    // the pipe filled before the time given up
  bool ended = false;     // the program ended by itself after the signal
  double seconds_to_end = 0;
  int status = -1;
  std::string err;
  std::string held;       // what the pipe holds at the end
};

StoppedRun stop_while_full(std::vector<std::string> args, bool on_stdout, int signal) {
  using clock = std::chrono::steady_clock;
  TempDir dir;
  const std::string fifo = dir.path("fifo");
  StoppedRun run;
  if (::mkfifo(fifo.c_str(), 0600) != 0) return run;
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  if (reader < 0) return run;
  for (std::string& arg : args)
    if (arg == "FIFO") arg = fifo;
  for (std::string& arg : args)
    if (arg == "DIR") arg = dir.path("frames");
  const std::string err_path = dir.path("err");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(on_stdout ? fifo.c_str() : "/dev/null", O_WRONLY);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    std::vector<char*> argv = {const_cast<char*>(GB_PROGRAM)};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(GB_PROGRAM, argv.data());
    ::_exit(127);
  }
  // Full: the pipe holds more than half of what it takes and did not change
  // in the 100 ms since the last look, so the program waits in a write.
  const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
  int last = -1;
  for (const auto started = clock::now(); !run.filled && clock::now() - started < std::chrono::seconds(20);) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int held = 0;
    run.filled = ::ioctl(reader, FIONREAD, &held) == 0 && held > capacity / 2 && held == last;
    last = held;
  }
  ::kill(pid, signal);
  const auto signalled = clock::now();
  int wait_status = 0;
  // A run that ignores the stop never ends: it is given far longer than the
  // second it may take, so that a loaded machine does not fail the test.
  while (!(run.ended = ::waitpid(pid, &wait_status, WNOHANG) == pid) &&
         clock::now() - signalled < std::chrono::seconds(8))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  run.seconds_to_end = std::chrono::duration<double>(clock::now() - signalled).count();
  if (!run.ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &wait_status, 0);
  }
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  run.err = read_file(err_path);
  run.held = test_support::read_waiting(reader);
  ::close(reader);
  return run;
}

// The trace, the frames list, and the trace on standard output into a pipe.
TEST(Surroundings, AStopEndsARunWhoseOutputWaitsForItsReader) {
  const struct {
    std::vector<std::string> args;
    bool on_stdout;
  } outputs[] = {
      {{"--trace", "FIFO"}, false},
      {{"--frames", "DIR", "--frames-list", "FIFO"}, false},
      {{"--trace", "-"}, true},
  };
  for (const auto& output : outputs) {
    for (const int signal : {SIGTERM, SIGINT}) {
      std::vector<std::string> args = {"--headless", "--passes", "1000000000"};
      args.insert(args.end(), output.args.begin(), output.args.end());
      const StoppedRun run = stop_while_full(args, output.on_stdout, signal);
      const std::string what = output.args.front() + " " + output.args.back() + ", signal " + std::to_string(signal);
      EXPECT_TRUE(run.filled) << what << ": the pipe never filled";
      EXPECT_TRUE(run.ended) << what << ": still running " << run.seconds_to_end << " s after the stop";
      EXPECT_EQ(run.status, 0) << what << ": " << run.err;
      EXPECT_EQ(run.err, "") << what;
      ASSERT_FALSE(run.held.empty()) << what;
      EXPECT_TRUE(run.held.ends_with("\n")) << what;
      for (const std::string& line : lines_of(run.held)) EXPECT_TRUE(whole_line(line)) << what << ": " << line;
    }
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
