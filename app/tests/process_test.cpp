// SPDX-License-Identifier: GPL-2.0-or-later
// The program as other tools see it: its command line, exit statuses, trace,
// frames and key scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "app/tests/run_child.h"
#include "testing/temp_dir.h"

namespace gb::app {
namespace {

using testing_support::ChildResult;
using testing_support::lines_of;
using testing_support::read_file;
using testing_support::run_program;
using test_support::TempDir;

// The text of one member of a trace line: a number, or a string without its quotes.
std::string member(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return "<none>";
  std::size_t start = at + key.size();
  if (line[start] == '"') return line.substr(start + 1, line.find('"', start + 1) - start - 1);
  return line.substr(start, line.find_first_of(",}]", start) - start);
}

struct Trace {
  std::vector<std::string> passes;  // the pass lines, in order
  std::vector<std::string> seeds;   // the seed values, in order
  std::vector<std::string> all;
};

Trace parse_trace(const std::string& text) {
  Trace trace;
  trace.all = lines_of(text);
  for (const std::string& line : trace.all) {
    if (line.starts_with("{\"pass\":")) trace.passes.push_back(line);
    if (line.starts_with("{\"seed\":")) trace.seeds.push_back(member(line, "seed"));
  }
  return trace;
}

class Program : public testing::Test {
 protected:
  // A headless run of `passes` passes with this key script and a trace.
  ChildResult run_headless(int passes, const std::string& keys, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--headless", "--passes", std::to_string(passes), "--trace",
                                     trace_path()};
    if (!keys.empty()) {
      args.push_back("--keys");
      args.push_back(dir_.write("keys.txt", keys));
    }
    args.insert(args.end(), more.begin(), more.end());
    return run_program(args);
  }
  // The first menu pass of a run with these options and the seed lines of
  // `seeds`: where the field lies decides how many play passes come before it.
  std::string first_menu_pass(const std::string& seeds = "", std::vector<std::string> more = {}) {
    EXPECT_EQ(run_headless(20, seeds, std::move(more)).status, 0);
    for (const std::string& line : trace().passes)
      if (member(line, "kind") == "menu") return member(line, "pass");
    ADD_FAILURE() << "no menu pass";
    return "0";
  }
  std::string trace_path() const { return dir_.path("trace.jsonl"); }
  Trace trace() const { return parse_trace(read_file(trace_path())); }

  TempDir dir_;
};

TEST_F(Program, BadInputEndsWithStatus2BeforeAnyOutput) {
  const struct {
    std::vector<std::string> args;
    const char* keys;      // a key script given with --keys; null for none
    const char* expected;  // on standard error
  } cases[] = {
      {{"--headless", "--passes", "5"}, "0 left\n# ok\n1 hop\n", "keys.txt:3: unknown key 'hop'"},
      {{"--headless", "--passes", "5"}, "0 scan:256\n", "keys.txt:1: scan code 256"},
      {{"--headless", "--passes", "5"}, "3 up\n2 up\n", "keys.txt:2: pass 2 comes after pass 3"},
      {{"--headless", "--passes", "5"}, "\n\nseed 1\nsomething else\n", "keys.txt:4:"},
      {{"--headless", "--passes", "5", "--keys", "/nonexistent/k.txt"}, nullptr, "/nonexistent/k.txt"},
      {{"--headless"}, nullptr, "--passes"},
      {{"--headless", "--passes", "5", "--fps", "0"}, nullptr, "--fps"},
      {{"--headless", "--passes", "5", "--fps", "1001"}, nullptr, "--fps"},
      {{"--headless", "--passes", "5", "--clock", "25:00:00.00"}, nullptr, "--clock"},
      {{"--headless", "--passes", "5", "--frames", "/dev/null/frames"}, nullptr, "/dev/null/frames"},
      {{"--headless", "--passes", "5", "--screenshot", "/nonexistent/s.png"}, nullptr,
       "/nonexistent/s.png"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--trace", trace_path(), "--record", dir_.path("record.txt")});
    if (c.keys != nullptr) args.insert(args.end(), {"--keys", dir_.write("keys.txt", c.keys)});
    const ChildResult result = run_program(args);
    EXPECT_EQ(result.status, 2) << c.expected;
    EXPECT_NE(result.err.find(c.expected), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "") << c.expected;
    EXPECT_FALSE(std::filesystem::exists(trace_path())) << c.expected;
    EXPECT_FALSE(std::filesystem::exists(dir_.path("record.txt"))) << c.expected;
  }
}

TEST_F(Program, OutputsAreCheckedBeforeTheFirstPassAndNothingChanges) {
  const std::string keys = dir_.write("keys.txt", "2 esc\n");
  const std::string old_trace = "{\"old\":1}\n";
  const std::string frames = dir_.path("frames");
  std::filesystem::create_directory(frames);
  const std::string linked = dir_.path("linked.txt");
  std::filesystem::create_hard_link(keys, linked);
  const std::string fresh = dir_.path("fresh.jsonl");  // not made yet
  const std::string fifo = dir_.path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::vector<std::string> args;
    std::string reason;  // on standard error, after "gravelbouncer: "
  } cases[] = {
      {{"--screenshot", frames}, frames + ": is a directory"},
      {{"--screenshot", "/proc/gb_shot.png"}, "/proc/gb_shot.png: "},
      {{"--screenshot", keys + "/s.png"}, keys + "/s.png: Not a directory"},
      {{"--record", keys}, "--keys and --record name the same file: " + keys},
      {{"--screenshot", linked}, "--keys and --screenshot name the same file: " + linked},
      {{"--record", trace_path()}, "--trace and --record name the same file: "},
      {{"--record", fresh, "--screenshot", dir_.path("./fresh.jsonl")},
       "--record and --screenshot name the same file: "},
      {{"--frames", keys}, keys + ": not a directory"},
      {{"--frames", frames, "--frames-list", trace_path()},
       "--trace and --frames-list name the same file: "},
      // A file made under a frame's name would be overwritten by that frame.
      {{"--frames", frames, "--frames-list", frames + "/000003.png"},
       "--frames and --frames-list name the same file: "},
      {{"--frames", frames, "--record", frames + "/./000001.png"},
       "--frames and --record name the same file: "},
      // A pipe or a terminal mixes two outputs as a file would.
      {{"--record", fifo, "--screenshot", fifo}, "--record and --screenshot name the same file: " + fifo},
      {{"--record", "/dev/stdout", "--screenshot", "-"}, "--record and --screenshot name the same file: -"},
  };
  for (const auto& c : cases) {
    dir_.write("trace.jsonl", old_trace);
    std::vector<std::string> args = {"--headless", "--passes", "5", "--keys", keys, "--trace", trace_path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ChildResult result = run_program(args);
    EXPECT_EQ(result.status, 2) << c.reason;
    EXPECT_EQ(result.err.rfind("gravelbouncer: " + c.reason, 0), 0u) << result.err;
    EXPECT_EQ(read_file(trace_path()), old_trace) << c.reason;
    EXPECT_EQ(read_file(keys), "2 esc\n") << c.reason;
    EXPECT_FALSE(std::filesystem::exists(fresh)) << c.reason;
    EXPECT_TRUE(std::filesystem::is_empty(frames)) << c.reason;
  }
  // Two outputs on standard output would interleave; the null device keeps nothing to mix.
  const ChildResult both = run_program({"--headless", "--passes", "5", "--trace", "-", "--record", "-"});
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.out, "");
  EXPECT_EQ(run_program({"--headless", "--passes", "5", "--trace", "/dev/null", "--record", "/dev/null"}).status, 0);
}

// "-" is standard output for every output: a WAV there, which cannot be gone
// back in, has the header of a stream of unknown length; a PNG is as the file.
TEST_F(Program, StandardOutputTakesTheSoundAndTheScreenshot) {
  const ChildResult sound = run_program({"--headless", "--passes", "30", "--wav", "-"});
  ASSERT_EQ(sound.status, 0) << sound.err;
  ASSERT_GT(sound.out.size(), 44u);
  EXPECT_EQ(sound.out.substr(0, 4), "RIFF");
  EXPECT_EQ(sound.out.substr(4, 4), "\xff\xff\xff\xff");
  EXPECT_EQ(sound.out.substr(36, 8), "data\xff\xff\xff\xff");
  EXPECT_EQ(sound.out.size() % 2, 0u);
  const std::string wav = dir_.path("sound.wav");
  ASSERT_EQ(run_program({"--headless", "--passes", "30", "--wav", wav}).status, 0);
  EXPECT_EQ(sound.out.substr(44), read_file(wav).substr(44));

  const ChildResult shot = run_program({"--headless", "--passes", "30", "--screenshot", "-"});
  ASSERT_EQ(shot.status, 0) << shot.err;
  const std::string png = dir_.path("shot.png");
  ASSERT_EQ(run_program({"--headless", "--passes", "30", "--screenshot", png}).status, 0);
  EXPECT_EQ(shot.out, read_file(png));
}

TEST_F(Program, AFolderOfFramesFromAnotherRunIsRefused) {
  const std::string frames = dir_.path("frames");
  std::filesystem::create_directory(frames);
  dir_.write("frames/notes.txt", "mine\n");
  ASSERT_EQ(run_headless(5, "", {"--frames", frames}).status, 0);  // other files are no frames
  ASSERT_TRUE(std::filesystem::exists(frames + "/000004.png"));
  std::filesystem::remove(frames + "/000004.png");
  const ChildResult again = run_headless(5, "", {"--frames", frames});
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.err.find(frames + ": holds frames of another run"), std::string::npos) << again.err;
  EXPECT_EQ(read_file(frames + "/notes.txt"), "mine\n");
  EXPECT_TRUE(std::filesystem::exists(frames + "/000002.png"));
  // A run that ended while it wrote its first frame left only the partial one.
  const std::string crashed = dir_.path("crashed");
  std::filesystem::create_directory(crashed);
  dir_.write("crashed/.000000.png.4242.partial", "half a frame");
  const ChildResult partial = run_headless(5, "", {"--frames", crashed});
  EXPECT_EQ(partial.status, 2);
  EXPECT_NE(partial.err.find(".000000.png.4242.partial"), std::string::npos) << partial.err;
}

TEST_F(Program, ARunTimeErrorEndsWithTheReportAndStatus1) {
  ::setenv("GRAVELBOUNCER_TEST_RAISE_ERROR", "5", 1);
  const ChildResult result = run_headless(10, "");
  ::unsetenv("GRAVELBOUNCER_TEST_RAISE_ERROR");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out.rfind("\r\nIllegal function call in module _XELTLST at address ", 0), 0u)
      << result.out;
  EXPECT_EQ(result.out.find("Hit any key"), std::string::npos);
  EXPECT_TRUE(trace().passes.empty());
}

// SIGHUP is the terminal that started the game going away.
TEST_F(Program, AStopSignalEndsAHeadlessRunAsQuitDoes) {
  const std::string keys = dir_.write("keys.txt", "2 esc\n");
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const std::string shot = dir_.path("shot" + std::to_string(signal) + ".png");
    const ChildResult result =
        testing_support::run_program_signalled(
            {"--headless", "--passes", "1000000000", "--keys", keys, "--trace", "-", "--screenshot",
             shot},
            [](const std::string& out) { return testing_support::has_lines(out, 100); }, signal)
            .child;
    EXPECT_EQ(result.status, 0) << "signal " << signal << ": " << result.err;
    const Trace t = parse_trace(result.out);
    ASSERT_FALSE(t.passes.empty()) << signal;
    EXPECT_GE(t.all.size(), 100u);
    // Whole lines, up to the last pass that ended: the stop takes effect at
    // the page copy of the pass it finds, and what that pass queued before
    // it (a bounce note, say) may follow the last pass line.
    EXPECT_TRUE(result.out.ends_with("\n")) << signal;
    for (const std::string& line : t.all) EXPECT_TRUE(line.starts_with("{") && line.ends_with("}")) << line;
    EXPECT_TRUE(t.passes.back().ends_with("]]}}")) << t.passes.back();
    EXPECT_EQ(member(t.passes.back(), "pass"), std::to_string(t.passes.size() - 1));
    EXPECT_TRUE(std::filesystem::exists(shot)) << signal;
  }
}

TEST_F(Program, AFullDiskEndsTheRunAtOnceWithThePathAndTheReason) {
  for (const char* option : {"--trace", "--record", "--screenshot"}) {
    // The screenshot is written at the end.
    const bool at_end = std::string(option) == "--screenshot";
    std::vector<std::string> args = {"--headless", "--passes", at_end ? "50" : "1000000000",
                                     option, "/dev/full"};
    if (std::string(option) != "--trace") args.insert(args.end(), {"--trace", trace_path()});
    const ChildResult result = run_program(args);
    EXPECT_EQ(result.status, 1) << option;
    EXPECT_EQ(result.err, "gravelbouncer: /dev/full: No space left on device\n") << option;
    // The recording fails at the first timer reading, in pass 0, and the run
    // ends there rather than after its passes.
    if (std::string(option) == "--record") {
      EXPECT_LE(trace().passes.size(), 1u);
    }
  }
  // The screenshot's run played its passes: the trace is whole.
  EXPECT_EQ(trace().passes.size(), 50u);
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// A file system that fills up during the run: tmpfs of 64 KiB, root only.
class SmallFileSystem : public Program {
 protected:
  void SetUp() override {
    mount_ = dir_.path("small");
    std::filesystem::create_directory(mount_);
    const std::string mount = "mount -t tmpfs -o size=64k gb_small " + mount_ + " 2>/dev/null";
    if (::geteuid() != 0 || std::system(mount.c_str()) != 0) GTEST_SKIP() << "cannot mount a tmpfs";
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) {
      EXPECT_EQ(std::system(("umount " + mount_).c_str()), 0);
    }
  }
  std::string mount_;
  bool mounted_ = false;
};

TEST_F(SmallFileSystem, LeavesWholeLinesAndWholeFramesOnly) {
  const std::string trace = mount_ + "/trace.jsonl";
  const std::string frames = mount_ + "/frames";
  const ChildResult result = run_program(
      {"--headless", "--passes", "1000000000", "--keys", dir_.write("keys.txt", "2 esc\n"),
       "--trace", trace, "--frames", frames, "--screenshot", mount_ + "/last.png"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.err.starts_with("gravelbouncer: " + mount_ + "/")) << result.err;
  EXPECT_TRUE(result.err.ends_with(": No space left on device\n")) << result.err;
  // The trace is written in blocks: the frames may have filled the disk
  // before its first block, and then it holds no line at all.
  const std::string text = read_file(trace);
  EXPECT_TRUE(text.empty() || text.ends_with("}\n"));
  for (const std::string& line : lines_of(text)) EXPECT_TRUE(line.starts_with("{") && line.ends_with("}")) << line;
  const std::string png_end("\0\0\0\0IEND\xae\x42\x60\x82", 12);
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(frames)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.size(), 10u) << name;  // NNNNNN.png, no partial file left
    EXPECT_TRUE(read_file(entry.path().string()).ends_with(png_end)) << name;
    ++count;
  }
  EXPECT_GT(count, 0);
  // The screenshot at the end found no room either: none, rather than a cut one.
  EXPECT_FALSE(std::filesystem::exists(mount_ + "/last.png"));
}

// A trace that fills the disk itself keeps the whole lines of the block
// that found no room, and nothing of the line cut in it.
TEST_F(SmallFileSystem, ATraceThatFillsTheDiskKeepsItsWholeLines) {
  const std::string trace = mount_ + "/trace.jsonl";
  {
    std::ofstream filler(mount_ + "/filler");  // so that the first block finds room for a part only
    filler << std::string(20000, 'x');
  }
  const ChildResult result = run_program(
      {"--headless", "--passes", "1000000000", "--keys", dir_.write("keys.txt", "2 esc\n"), "--trace", trace});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "gravelbouncer: " + trace + ": No space left on device\n");
  const std::string text = read_file(trace);
  ASSERT_GT(text.size(), 16u * 1024);
  EXPECT_TRUE(text.ends_with("}\n"));
  for (const std::string& line : lines_of(text)) EXPECT_TRUE(line.starts_with("{") && line.ends_with("}")) << line;
}

// The sound is rendered with every shown pass, so a WAV file that fills the
// disk ends the run there too, even in a menu where nothing sounds.
TEST_F(SmallFileSystem, AWavFileThatFillsTheDiskEndsTheRunAtOnce) {
  const std::string wav = mount_ + "/sound.wav";
  const ChildResult result = run_program(
      {"--headless", "--passes", "1000000000", "--wav", wav});  // the menu, from the second pass on
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "gravelbouncer: " + wav + ": write: No space left on device\n");
  const std::string bytes = read_file(wav);
  ASSERT_GE(bytes.size(), 44u);
  std::uint32_t data = 0;
  for (int i = 3; i >= 0; --i) data = data << 8 | static_cast<std::uint8_t>(bytes[40 + static_cast<std::size_t>(i)]);
  EXPECT_GT(data, 0u);
  EXPECT_LE(data, bytes.size() - 44) << "the header counts only what was written";
}

TEST_F(Program, HelpAndVersion) {
  const ChildResult version = run_program({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "gravelbouncer 1.0.0\n");
  const ChildResult help = run_program({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
}

TEST_F(Program, FirstShownPassHasTheBallAt3And3AndTheMenuFollows) {
  const ChildResult result = run_headless(4, "");
  ASSERT_EQ(result.status, 0) << result.err;
  const Trace t = trace();
  ASSERT_EQ(t.passes.size(), 4u);
  const auto shown = std::find_if(t.passes.begin(), t.passes.end(), [](const std::string& line) {
    return member(line, "end") == "shown";
  });
  ASSERT_NE(shown, t.passes.end());
  EXPECT_EQ(member(*shown, "kind"), "play");
  EXPECT_EQ(member(*shown, "ball_x"), "3");
  EXPECT_EQ(member(*shown, "ball_y"), "3");
  ASSERT_NE(shown + 1, t.passes.end());
  EXPECT_EQ(member(*(shown + 1), "kind"), "menu");
  for (std::size_t i = 0; i < t.passes.size(); ++i) EXPECT_EQ(member(t.passes[i], "pass"), std::to_string(i));
}

TEST_F(Program, QuitThroughTheMenuEndsWithStatus0) {
  // In the first menu pass up moves the marker from NEW GAME to QUIT, and
  // the next menu pass takes Enter.
  const std::string menu = first_menu_pass();
  const ChildResult result = run_headless(100, menu + " up enter\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  const Trace t = trace();
  const std::size_t m = std::stoul(menu);
  ASSERT_EQ(t.passes.size(), m + 2);
  EXPECT_EQ(member(t.passes[m], "key"), "0048");
  EXPECT_EQ(member(t.passes[m], "menu_choice"), "3");
  EXPECT_EQ(member(t.passes.back(), "kind"), "menu");
  EXPECT_EQ(member(t.passes.back(), "end"), "quit");
  EXPECT_EQ(member(t.passes.back(), "key"), "0d");
  EXPECT_EQ(t.all.back(), t.passes.back());
}

TEST_F(Program, OnePngPerShownPassAndTheCheckerAgrees) {
  const std::string frames = dir_.path("frames/deeper");
  const ChildResult result =
      run_headless(400, "2 esc\n5 left left\n40 right\n90 esc\n95 down enter\n99 char:120\n120 esc\n",
                   {"--frames", frames, "--screenshot", dir_.path("last.png")});
  ASSERT_EQ(result.status, 0) << result.err;
  const Trace t = trace();
  std::vector<std::string> expected;
  std::string last_shown;
  for (const std::string& line : t.passes)
    if (member(line, "end") == "shown") {
      char name[16];
      std::snprintf(name, sizeof name, "%06d.png", std::atoi(member(line, "pass").c_str()));
      expected.push_back(name);
      last_shown = name;
    }
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(frames))
    found.push_back(entry.path().filename().string());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, expected);
  EXPECT_GT(found.size(), 100u);
  // The screenshot is the page that the last shown pass left visible.
  EXPECT_EQ(read_file(dir_.path("last.png")), read_file(frames + "/" + last_shown));
  const std::string checker = GB_CHECK_HEADLESS_OUTPUT;
  if (checker.empty()) GTEST_SKIP() << "check-headless-output is not beside the source tree";
  const std::string check = checker + " " + trace_path() + " " + frames;
  EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST_F(Program, TheClockAndTheSeedLinesGiveTheTimerReadings) {
  // Enter at NEW GAME in the first menu pass reads the timer a second time;
  // one pass has been shown by then, at one pass per second.
  const std::vector<std::string> clock = {"--clock", "01:02:03.45", "--fps", "1"};
  std::string menu = first_menu_pass("", clock);
  ASSERT_EQ(run_headless(20, menu + " enter\n", clock).status, 0);
  EXPECT_EQ(trace().seeds, (std::vector<std::string>{"3723.45", "3724.45"}));

  menu = first_menu_pass("seed 0.5\n", clock);
  ASSERT_EQ(run_headless(20, "seed 0.5\n" + menu + " enter\n", clock).status, 0);
  EXPECT_EQ(trace().seeds, (std::vector<std::string>{"0.5", "3724.45"}));  // the seeds ran out

  menu = first_menu_pass("seed 86399.99\n");
  ASSERT_EQ(run_headless(20, menu + " enter\nseed 86399.99\nseed 1e-3\n").status, 0);
  const Trace t = trace();
  EXPECT_EQ(t.seeds, (std::vector<std::string>{"86399.99", "0.001"}));
  EXPECT_EQ(t.all.front(), "{\"seed\":86399.99}");
}

TEST_F(Program, KeysFromStandardInputAndTraceOnStandardOutput) {
  const ChildResult piped =
      run_program({"--headless", "--passes", "6", "--keys", "-", "--trace", "-"}, "2 up enter\n");
  ASSERT_EQ(piped.status, 0) << piped.err;
  ASSERT_EQ(run_headless(6, "2 up enter\n").status, 0);
  EXPECT_EQ(piped.out, read_file(trace_path()));
}

TEST_F(Program, TheLostBallSweepTakesVirtualTime) {
  // Close the menu and let the ball fall past the paddle, which stays put.
  const std::string menu = first_menu_pass();
  ASSERT_EQ(run_headless(3000, menu + " esc\n").status, 0);
  const Trace play = trace();
  std::size_t lost = 0;
  while (lost < play.passes.size() && member(play.passes[lost], "balls") == "4") ++lost;
  ASSERT_LT(lost, play.passes.size()) << "no ball was lost";

  // Then open the menu and take NEW GAME, which reads the timer again.
  const std::string keys = menu + " esc\n" + std::to_string(lost + 1) + " esc\n" +
                           std::to_string(lost + 2) + " enter\n";
  ASSERT_EQ(run_headless(static_cast<int>(lost) + 3, keys).status, 0);
  const Trace t = trace();
  ASSERT_EQ(t.seeds.size(), 2u);
  ASSERT_EQ(member(t.passes.back(), "key"), "0d");
  long shown = 0;
  for (const std::string& line : t.passes) shown += member(line, "end") == "shown";
  // The NEW GAME pass that read the timer is not shown: every shown pass came before it.
  const double frames_time = static_cast<double>(shown) / 60;
  const double waited = std::stod(t.seeds[1]) - std::stod(t.seeds[0]) - frames_time;
  // 401 tones of 3 ticks: the game waits while all but the last 38 or so play.
  EXPECT_NEAR(waited, 362 * 3 * 2048.0 / 1193180, 0.06);
}

TEST_F(Program, ARecordingReplaysThePassesItRecorded) {
  const std::string record = dir_.path("record.txt");
  const std::string keys =
      "seed 1234.5\n2 esc\n10 left left left\n30 right\n31 raw:0xE0:0x4D\n60 esc\n61 down\n"
      "62 down\n63 enter\n64 char:120\n70 esc\n80 esc\n81 enter\n";
  ASSERT_EQ(run_headless(200, keys, {"--record", record}).status, 0);
  const std::string original = read_file(trace_path());
  const std::string recorded = read_file(record);
  EXPECT_EQ(recorded.rfind("seed 1234.5\n", 0), 0u) << recorded;
  EXPECT_NE(recorded.find("31 raw:224:77\n"), std::string::npos) << recorded;

  ASSERT_EQ(run_headless(200, recorded).status, 0);
  EXPECT_EQ(read_file(trace_path()), original);
}

// A recording says how many passes it played: a replay needs no --passes,
// and --passes, where given, decides.
TEST_F(Program, TheEndOfARecordingSetsTheReplaysPasses) {
  const std::string record = dir_.path("record.txt");
  ASSERT_EQ(run_headless(90, "2 esc\n10 left\n", {"--record", record}).status, 0);
  const std::string recorded = read_file(record);
  EXPECT_TRUE(recorded.ends_with("\n10 raw:0:75\nend 90\n")) << recorded;
  const std::string original = read_file(trace_path());

  ASSERT_EQ(run_program({"--headless", "--keys", record, "--trace", trace_path()}).status, 0);
  EXPECT_EQ(read_file(trace_path()), original);
  ASSERT_EQ(run_program({"--headless", "--passes", "30", "--keys", record, "--trace", trace_path()})
                .status,
            0);
  EXPECT_EQ(trace().passes.size(), 30u);

  const ChildResult bare = run_program({"--headless", "--keys", dir_.write("k.txt", "2 esc\n")});
  EXPECT_EQ(bare.status, 2);
  EXPECT_NE(bare.err.find("--passes"), std::string::npos) << bare.err;
}

}  // namespace
}  // namespace gb::app
