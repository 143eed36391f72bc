// SPDX-License-Identifier: GPL-2.0-or-later
// The sound of a headless run, saved with --wav: rendered on the virtual
// clock, so its notes stand where the clock puts them, the same every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/run_child.h"
#include "testing/temp_dir.h"
#include "testing/voice_analysis.h"

namespace gb::app {
namespace {

using testing_support::lines_of;
using testing_support::read_file;
using testing_support::run_program;
using test_support::TempDir;

constexpr int rate = 48000;
constexpr double tick_seconds = 2048.0 / 1193180.0;

std::uint32_t u32_at(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

// The samples of a 48 kHz 16-bit mono file, after checking its header.
std::vector<float> samples_of(const std::string& bytes) {
  EXPECT_GE(bytes.size(), 44u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32_at(bytes, 24), 48000u);
  EXPECT_EQ(u32_at(bytes, 32), 0x00100002u);  // 2 bytes a frame, 16 bits
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(u32_at(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(u32_at(bytes, 40), bytes.size() - 44);
  std::vector<float> s((bytes.size() - 44) / 2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::int16_t v;
    std::memcpy(&v, bytes.data() + 44 + 2 * i, 2);  // little-endian, as the machine
    s[i] = static_cast<float>(v) / 32767.0f;
  }
  return s;
}

// The voice shows each edge half the width of its band-limited step late.
constexpr std::size_t voice_delay = 16;

// Where a bounce note stands: queued at the virtual time of its pass, when
// the player opens the speaker's gate, held high until the player's first
// tick loads the note's divisor; a tick falls between the samples around it.
struct NoteTimes {
  std::size_t gate_opens;
  std::size_t divisor_loaded;
};

std::vector<NoteTimes> bounce_notes(const std::string& trace) {
  std::vector<NoteTimes> notes;
  std::uint64_t shown = 0;
  for (const std::string& line : lines_of(trace)) {
    if (line.find("\"end\":\"shown\"") != std::string::npos) ++shown;
    if (line != R"({"sound":[1,25,677]})") continue;
    const std::uint64_t tick = shown * 1193180 / (60 * 2048) + 1;
    notes.push_back({static_cast<std::size_t>(shown * rate / 60),
                     static_cast<std::size_t>((tick * 2048 * rate + 1193180 - 1) / 1193180)});
  }
  return notes;
}

TEST(Wav, StartUpBounceNotesStandWhereTheVirtualClockPutsThem) {
  TempDir dir;
  const std::vector<std::string> args = {"--headless", "--passes", "120", "--speaker", "clean",
                                         "--volume", "1", "--trace", dir.path("trace.jsonl")};
  auto first = args;
  first.insert(first.end(), {"--wav", dir.path("a.wav")});
  ASSERT_EQ(run_program(first).status, 0);
  auto second = args;
  second.insert(second.end(), {"--wav", dir.path("b.wav")});
  ASSERT_EQ(run_program(second).status, 0);
  const std::string bytes = read_file(dir.path("a.wav"));
  EXPECT_EQ(bytes, read_file(dir.path("b.wav"))) << "the same run gives the same file";

  const std::vector<float> s = samples_of(bytes);
  const std::vector<NoteTimes> notes = bounce_notes(read_file(dir.path("trace.jsonl")));
  ASSERT_EQ(notes.size(), 2u);
  for (const NoteTimes& note_at : notes) {
    const std::size_t start = note_at.divisor_loaded + voice_delay;
    ASSERT_LT(start + rate / 10, s.size());
    const std::vector<float> note(s.begin() + static_cast<std::ptrdiff_t>(start),
                                  s.begin() + static_cast<std::ptrdiff_t>(start + rate * 45 / 1000));  // the note and its gap
    float peak = 0.0f;
    for (const float x : note) peak = std::max(peak, std::fabs(x));
    ASSERT_GT(peak, 0.5f);
    // Silence before the gate opens, then the wave's first edge.
    const std::size_t opens = note_at.gate_opens + voice_delay;
    if (opens > 2 * voice_delay) {
      EXPECT_LT(host::testing::rms(s, opens - 2 * voice_delay, opens - 4), 0.01 * peak);
    }
    std::size_t onset = opens - std::min(opens, voice_delay);
    while (std::fabs(s[onset]) < 0.5f * peak) ++onset;
    EXPECT_NEAR(static_cast<double>(onset), static_cast<double>(opens), 2.0) << "the gate opens";
    const auto at = host::testing::swings(note, 0.5f * peak);
    ASSERT_GT(at.size(), 100u);
    EXPECT_NEAR(static_cast<double>(at.front()), 677.0 / 2 * rate / 1193180, 2.0)
        << "the first half period of the note's divisor";
    const double span = static_cast<double>(at.back() - at.front()) / rate;
    const double hz = static_cast<double>(at.size() - 1) / 2.0 / span;
    EXPECT_NEAR(hz, 1193180.0 / 677, 3.0);
    EXPECT_NEAR((span + 1.0 / hz) * 1000.0, 25 * tick_seconds * 1000.0, 0.5);
  }
}

TEST(Wav, AFileThatCannotBeMadeStopsTheRunBeforeItStarts) {
  TempDir dir;
  const auto run = run_program({"--headless", "--passes", "5", "--wav", dir.path("no/such/dir.wav"),
                                "--trace", dir.path("trace.jsonl")});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("dir.wav"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path("trace.jsonl"))) << "nothing was played";
}

// A video assembled from the frames list shows each frame for the virtual
// time it stood on screen, so it ends with the sound, however long the game
// held still on a lost ball.
TEST(Wav, TheFramesListLastsAsLongAsTheSoundThroughLostBalls) {
  TempDir dir;
  const auto run = run_program({"--headless", "--passes", "900", "--keys",
                                dir.write("keys.txt", "3 enter\n"), "--frames", dir.path("frames"),
                                "--frames-list", dir.path("list.ffconcat"), "--wav",
                                dir.path("game.wav"), "--trace", dir.path("trace.jsonl")});
  ASSERT_EQ(run.status, 0) << run.err;

  struct Entry {
    std::string file;
    double seconds = -1;  // none given
  };
  std::vector<Entry> entries;
  const std::vector<std::string> lines = lines_of(read_file(dir.path("list.ffconcat")));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "ffconcat version 1.0");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.starts_with("file ")) {
      entries.push_back({line.substr(5)});
    } else if (line.starts_with("duration ") && !entries.empty() && entries.back().seconds < 0) {
      entries.back().seconds = std::stod(line.substr(9));
    } else if (line != "option framerate 60" || entries.empty()) {
      ADD_FAILURE() << "line " << i + 1 << ": " << line;
    }
  }

  std::vector<std::string> frames;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path("frames")))
    frames.push_back("frames/" + entry.path().filename().string());
  std::sort(frames.begin(), frames.end());
  ASSERT_GT(frames.size(), 100u);
  // Every frame in order, the last once more without a duration to close it.
  ASSERT_EQ(entries.size(), frames.size() + 1);
  double total = 0;
  int held = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(entries[i].file, frames[i]);
    ASSERT_GE(entries[i].seconds, 0) << entries[i].file;
    total += entries[i].seconds;
    if (entries[i].seconds > 0.5) {
      ++held;
    } else {
      EXPECT_NEAR(entries[i].seconds, 1.0 / 60, 1e-6) << entries[i].file;
    }
  }
  EXPECT_EQ(entries.back().file, frames.back());
  EXPECT_LT(entries.back().seconds, 0);

  // One frame held on for each ball lost; the last one's game over puts the
  // four balls back at once.
  int lost = 0;
  std::string balls;
  for (const std::string& line : lines_of(read_file(dir.path("trace.jsonl")))) {
    const std::size_t at = line.find("\"balls\":");
    if (at == std::string::npos) continue;
    const std::string now = line.substr(at, line.find(',', at) - at);
    if (!balls.empty() && now != balls) ++lost;
    balls = now;
  }
  EXPECT_EQ(lost, 4);
  EXPECT_EQ(held, lost);

  const double sound = static_cast<double>(read_file(dir.path("game.wav")).size() - 44) / 2 / rate;
  EXPECT_NEAR(total, sound, 1.0 / rate + 2e-6);
}

}  // namespace
}  // namespace gb::app
