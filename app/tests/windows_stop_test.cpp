// SPDX-License-Identifier: GPL-2.0-or-later
// Ctrl+C from the console a headless run was started from ends it as SIGTERM
// does on Linux: status 0, whole trace lines up to the last pass, the
// recording's end line and the screenshot.  The program is a windowed one, so
// it hears it only through the console it attaches to.  Ctrl+Break, closing
// the console, log-off and shutdown reach the same handler; wine 8 sends
// Ctrl+C alone (GenerateConsoleCtrlEvent refuses CTRL_BREAK_EVENT there).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "testing/text_file.h"

namespace gb::app {
namespace {

using test_support::lines_of;
using test_support::read_file;
using test_support::TempDir;

// This test program stays on through the events it sends to its own console.
BOOL WINAPI carry_on(DWORD) { return TRUE; }

std::wstring quoted(const std::string& arg) {
  std::wstring wide(arg.begin(), arg.end());  // the test's paths are ASCII
  return L"\"" + wide + L"\"";
}

// The program on a long headless run, sharing this console, its trace on a
// pipe that this test reads: a run that never stops cannot fill the disk, and
// a job ends it with this test.
struct RunningProgram {
  PROCESS_INFORMATION process{};
  HANDLE trace = nullptr;  // the pipe's end this test reads
  HANDLE job = nullptr;    // kills the program when this test ends
  ~RunningProgram() {
    for (HANDLE handle : {process.hProcess, process.hThread, trace, job})
      if (handle != nullptr) CloseHandle(handle);
  }
};

class StopFromTheConsole : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SetConsoleCtrlHandler(carry_on, TRUE)); }
  // A console of this test's own for each run: wine starts a test whose
  // output is a pipe with a console that takes no events.
  static void new_console() {
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << "error " << GetLastError();
  }
  void TearDown() override { SetConsoleCtrlHandler(carry_on, FALSE); }

  // Standard input is NUL and standard error a file, as a script's
  // redirections make them: the program has no stream on the console.
  void start(RunningProgram& run, const std::string& name) {
    std::wstring command = quoted(GB_PROGRAM_EXE);
    for (const std::string& arg : {std::string("--headless"), std::string("--passes"), std::string("1000000000"),
                                   std::string("--trace"), std::string("-"), std::string("--record"), record(name),
                                   std::string("--screenshot"), shot(name)})
      command += L" " + quoted(arg);
    run.job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    ASSERT_TRUE(run.job != nullptr &&
                SetInformationJobObject(run.job, JobObjectExtendedLimitInformation, &limits, sizeof limits));
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE trace_write = nullptr;
    ASSERT_TRUE(CreatePipe(&run.trace, &trace_write, &inherited, 0));
    SetHandleInformation(run.trace, HANDLE_FLAG_INHERIT, 0);
    const HANDLE err = CreateFileW(std::filesystem::path(errors(name)).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                   &inherited, CREATE_ALWAYS, 0, nullptr);
    const HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                   OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = trace_write;
    startup.hStdError = err;
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                                        nullptr, nullptr, &startup, &run.process);
    const DWORD error = GetLastError();
    for (HANDLE handle : {trace_write, err, nul}) CloseHandle(handle);
    ASSERT_TRUE(started) << "error " << error;
    ASSERT_TRUE(AssignProcessToJobObject(run.job, run.process.hProcess)) << "error " << GetLastError();
    ResumeThread(run.process.hThread);
  }

  // The whole trace, with Ctrl+C sent once it has 100 lines.  False where
  // the trace passes a bound that a stopped run never reaches.
  static bool read_trace(RunningProgram& run, std::string& text) {
    constexpr std::size_t bound = std::size_t{256} << 20;
    bool sent = false;
    char block[65536];
    DWORD got = 0;
    while (text.size() < bound && ReadFile(run.trace, block, sizeof block, &got, nullptr) && got > 0) {
      text.append(block, got);
      if (!sent && std::count(text.begin(), text.end(), '\n') >= 100) {
        EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << "error " << GetLastError();
        sent = true;
      }
    }
    return text.size() < bound;
  }

  std::string record(const std::string& name) const { return dir_.path(name + ".keys"); }
  std::string shot(const std::string& name) const { return dir_.path(name + ".png"); }
  std::string errors(const std::string& name) const { return dir_.path(name + ".err"); }

  TempDir dir_;
};

TEST_F(StopFromTheConsole, CtrlCEndsAHeadlessRunWithWholeOutputs) {
  new_console();
  if (HasFatalFailure()) return;
  RunningProgram run;
  start(run, "run");
  if (HasFatalFailure()) return;
  std::string text;
  ASSERT_TRUE(read_trace(run, text)) << "the run did not stop: " << read_file(errors("run"));
  ASSERT_EQ(WaitForSingleObject(run.process.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD status = 259;
  GetExitCodeProcess(run.process.hProcess, &status);
  EXPECT_EQ(status, 0u) << read_file(errors("run"));

  EXPECT_TRUE(text.ends_with("\n"));
  std::vector<std::string> passes;
  for (const std::string& line : lines_of(text)) {
    EXPECT_TRUE(line.starts_with("{") && line.ends_with("}")) << line;
    if (line.starts_with("{\"pass\":")) passes.push_back(line);
  }
  ASSERT_GE(passes.size(), 50u);
  EXPECT_TRUE(passes.back().ends_with("]]}}")) << passes.back();
  // The recording counts the passes played: the trace's, and the one the stop
  // cut at its page copy where it found one under way.
  const std::vector<std::string> recorded = lines_of(read_file(record("run")));
  ASSERT_FALSE(recorded.empty());
  EXPECT_TRUE(recorded.back() == "end " + std::to_string(passes.size()) ||
              recorded.back() == "end " + std::to_string(passes.size() + 1))
      << recorded.back() << " after " << passes.size() << " passes";
  EXPECT_TRUE(std::filesystem::exists(shot("run")));
}

}  // namespace
}  // namespace gb::app
