// SPDX-License-Identifier: GPL-2.0-or-later
// The program in a real window on a virtual X server: a key script plays
// there pass for pass as it does headless.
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
#include "testing/temp_dir.h"

namespace gb::app {
namespace {

using testing_support::ChildResult;
using testing_support::read_file;
using test_support::TempDir;

bool has_xvfb() { return std::filesystem::exists("/usr/bin/Xvfb"); }

// A command on a virtual X server of its own, on a display number that the
// server picks from those free: tests side by side never share one, as two
// that guess the same number would.
//
// A window under the leak checker of a sanitizer build: the system's D-Bus
// and GL libraries keep memory to the end of the process, which is theirs to
// keep.  The window's child runs without the leak check; headless runs keep it.
ChildResult run_window(const std::vector<std::string>& command) {
  const char* saved = std::getenv("ASAN_OPTIONS");
  const std::string before = saved != nullptr ? saved : "";
  ::setenv("ASAN_OPTIONS", (before + (before.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
  std::vector<std::string> args = {
      "-c", ". \"$0\" && start_xvfb 1024x768x24 || exit 125; \"$@\"", GB_XVFB_SESSION};
  args.insert(args.end(), command.begin(), command.end());
  ChildResult result = testing_support::run_command("/bin/sh", args);
  if (saved != nullptr) ::setenv("ASAN_OPTIONS", before.c_str(), 1);
  else ::unsetenv("ASAN_OPTIONS");
  return result;
}

TEST(Window, AWindowThatCannotOpenIsAFailedStart) {
  TempDir dir;
  ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  const ChildResult result =
      testing_support::run_program({"--no-sound", "--passes", "5", "--trace", dir.path("trace.jsonl")});
  ::unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "\r\nError during run-time initialization\r\n");
  EXPECT_NE(result.err.find("no-such-driver"), std::string::npos) << result.err;
  // What a player can act on: the display tried, and a way to play without one.
  EXPECT_NE(result.err.find("cannot open "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("--headless"), std::string::npos) << result.err;
  // Nothing was played, so no output of the run is left behind.
  EXPECT_FALSE(std::filesystem::exists(dir.path("trace.jsonl")));
}

// Seeds for every timer reading, so that the window's local clock is never read.
constexpr const char* script =
    "seed 2000.5\nseed 3000.25\nseed 4000\n"
    "2 esc\n5 left left left\n20 right\n60 esc\n61 down\n62 down\n63 enter\n68 char:32\n"
    "120 esc\n121 up\n122 enter\n130 raw:0xE0:0x4B\n";

TEST(Window, AKeyScriptPlaysAsItDoesHeadless) {
  if (!has_xvfb()) GTEST_SKIP() << "no Xvfb";
  TempDir dir;
  const std::string keys = dir.write("keys.txt", script);
  const std::vector<std::string> run = {"--passes", "400", "--fps", "1000", "--keys", keys};

  std::vector<std::string> window = {GB_PROGRAM, "--no-sound", "--trace", dir.path("window.jsonl")};
  window.insert(window.end(), run.begin(), run.end());
  const ChildResult shown = run_window(window);
  ASSERT_EQ(shown.status, 0) << shown.err;

  std::vector<std::string> headless = {"--headless", "--trace", dir.path("headless.jsonl")};
  headless.insert(headless.end(), run.begin(), run.end());
  ASSERT_EQ(testing_support::run_program(headless).status, 0);

  const std::string expected = read_file(dir.path("headless.jsonl"));
  EXPECT_NE(expected.find("\"kind\":\"about\""), std::string::npos);
  EXPECT_EQ(read_file(dir.path("window.jsonl")), expected);
}

// Keys typed into the window while it records: the recording, replayed
// headless, gives the passes that the window played.
TEST(Window, ARecordingReplaysHeadlessAsItWasPlayed) {
  if (!has_xvfb() || !std::filesystem::exists("/usr/bin/xdotool"))
    GTEST_SKIP() << "no virtual X server or no xdotool";
  TempDir dir;
  const std::string record = dir.path("record.txt");
  const std::string play = dir.write(
      "play.sh",
      "\"$1\" --no-sound --fps 200 --passes 1500 --record \"$2\" --trace \"$3\" & pid=$!\n"
      "window=$(xdotool search --sync --onlyvisible --pid $pid | head -n 1)\n"
      "xdotool mousemove --window \"$window\" 100 100\n"
      "xdotool windowfocus --sync \"$window\"\n"
      // Typed once the game plays: its trace has passes.
      "for i in $(seq 200); do grep -q '\"pass\"' \"$3\" 2>/dev/null && break; sleep 0.05; done\n"
      "xdotool key --delay 40 Escape Left Left Left Right Down Return a space Escape Up Left\n"
      "wait $pid\n");
  const ChildResult played =
      run_window({"/bin/sh", play, GB_PROGRAM, record, dir.path("window.jsonl")});
  ASSERT_EQ(played.status, 0) << played.err;
  const std::string recorded = read_file(record);
  EXPECT_NE(recorded.find(" raw:27:1\n"), std::string::npos) << recorded;  // Esc was typed
  EXPECT_NE(recorded.find("seed "), std::string::npos) << recorded;

  ASSERT_EQ(testing_support::run_program({"--headless", "--fps", "200", "--passes", "1500", "--keys",
                                          record, "--trace", dir.path("replay.jsonl")})
                .status,
            0);
  EXPECT_EQ(read_file(dir.path("replay.jsonl")), read_file(dir.path("window.jsonl")));
}

// The X server goes away while the game plays (it ended, or the ssh tunnel
// that carried it closed): the run ends as a stop signal ends it, with the
// recording's end and the screenshot, and says why.
TEST(Window, ALostDisplayEndsTheRunAsAStopDoes) {
  if (!has_xvfb()) GTEST_SKIP() << "no Xvfb";
  TempDir dir;
  const std::string trace = dir.path("trace.jsonl");
  const std::string record = dir.path("record.keys");
  const std::string shot = dir.path("shot.png");
  const std::string play = dir.write(
      "play.sh",
      "\"$1\" --no-sound --passes 100000 --trace \"$2\" --record \"$3\" --screenshot \"$4\" & pid=$!\n"
      "for i in $(seq 400); do [ \"$(cat \"$2\" 2>/dev/null | grep -c '\"end\":\"shown\"')\" -ge 5 ] && break; sleep 0.05; done\n"
      "kill $XVFB_PID\n"
      "for i in $(seq 200); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done\n"
      "kill -9 $pid 2>/dev/null\n"
      "wait $pid\n");
  const ChildResult played = run_window({"/bin/sh", play, GB_PROGRAM, trace, record, shot});
  ASSERT_NE(played.status, 125) << "no virtual X server";
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(played.err, "gravelbouncer: the connection to the X display was lost; ending the run\n");
  const std::vector<std::string> recorded = testing_support::lines_of(read_file(record));
  ASSERT_FALSE(recorded.empty());
  EXPECT_TRUE(recorded.back().starts_with("end ")) << recorded.back();
  EXPECT_EQ(read_file(shot).substr(0, 4), "\x89PNG");
  EXPECT_TRUE(read_file(trace).ends_with("]]}}\n"));
}

// What a stop leaves of a trace: whole lines, up to the last pass that ended.
// A stop that finds the game waiting for room in the sound queue ends the
// pass there, so the entries that pass queued may follow the last pass line.
void expect_whole_passes_up_to_the_stop(const std::string& trace) {
  EXPECT_TRUE(trace.ends_with("\n")) << "the trace ends in the middle of a line";
  const std::vector<std::string> lines = testing_support::lines_of(trace);
  const auto last_pass =
      std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) { return line.starts_with("{\"pass\":"); });
  ASSERT_NE(last_pass, lines.rend()) << "no pass ended";
  EXPECT_TRUE(last_pass->ends_with("]]}}")) << *last_pass;
  for (auto line = lines.rbegin(); line != last_pass; ++line)
    EXPECT_TRUE(line->starts_with("{\"sound\":[") && line->ends_with("]}")) << "after the last pass: " << *line;
}

// An audio device that stops taking samples (a suspended sound server, a
// headset unplugged): SDL's disk driver writing into a pipe that nobody
// reads.  The player's time goes on, so the lost-ball sweep ends and the
// passes go on, and a stop signal still ends the program at once.
TEST(Window, AStalledAudioDeviceHoldsNeitherTheGameNorItsEnd) {
  TempDir dir;
  const std::string pipe = dir.path("audio");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);  // holds it open, never reads
  ASSERT_GE(reader, 0);
  const std::string keys = dir.write("keys.txt", "seed 2000.5\nseed 3000.25\n10 enter\n");
  std::size_t ball_lost_at = 0;
  const auto played_on = [&](const std::string& trace) {
    if (ball_lost_at == 0) {
      const std::size_t at = trace.find("\"balls\":3,");
      if (at == std::string::npos) return false;
      ball_lost_at = at;
    }
    return std::count(trace.begin() + static_cast<std::ptrdiff_t>(ball_lost_at), trace.end(), '\n') > 300;
  };
  const auto run = testing_support::run_program_signalled(
      {"--fps", "1000", "--keys", keys, "--trace", "-"}, played_on, SIGTERM,
      {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + pipe}, 30);
  // A full pipe: the device's last write is stuck.
  int stuck = 0;
  ::ioctl(reader, FIONREAD, &stuck);
  const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
  ::close(reader);
  EXPECT_TRUE(run.ready) << "the passes stopped: " << std::count(run.child.out.begin(), run.child.out.end(), '\n')
                         << " lines\n" << run.child.err;
  EXPECT_EQ(stuck, capacity) << "the device was not stalled";
  EXPECT_LT(run.seconds_to_end, 1.0);
  EXPECT_EQ(run.child.status, 0) << run.child.err;
  expect_whole_passes_up_to_the_stop(run.child.out);
}

// An audio device whose open blocks (SDL's disk driver on a FIFO that nobody
// opens): after about a second the game plays on without sound, says so,
// and a stop still ends it.
TEST(Window, AnAudioDeviceThatDoesNotOpenHoldsTheGameASecondAtMost) {
  TempDir dir;
  const std::string pipe = dir.path("audio");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto run = testing_support::run_program_signalled(
      {"--fps", "1000", "--trace", "-"}, [](const std::string& out) { return testing_support::has_lines(out, 100); },
      SIGTERM, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + pipe}, 5);
  EXPECT_TRUE(run.ready) << "no passes while the device opened\n" << run.child.err;
  EXPECT_EQ(run.child.status, 0) << run.child.err;
  EXPECT_NE(run.child.err.find("gravelbouncer: no audio device (the device did not open within 1000 ms); "
                               "playing on without sound\n"),
            std::string::npos)
      << run.child.err;
  EXPECT_LT(run.seconds_to_end, 1.0);
}

}  // namespace
}  // namespace gb::app
