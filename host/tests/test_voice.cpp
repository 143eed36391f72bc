// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker voice, measured on the samples it renders for the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/sound.h"
#include "host/speaker_voice.h"
#include "host/tests/voice_analysis.h"

namespace gb::host {
namespace {

using testing::amplitude_at;
using testing::rms;
using testing::swings;

constexpr int rate = 48000;
constexpr float gain = 0.25f;
constexpr double tick_seconds = 2048.0 / 1193180.0;

std::size_t sample_of_tick(int k) {
  return static_cast<std::size_t>(std::ceil(k * tick_seconds * rate));
}

// The device's path without the device: the sample clock drives the player
// and renders the voice in the device's blocks.
struct Rendering {
  SpeakerVoice voice{rate, gain};
  SampleTicks ticks{rate};
  console::Sound sound{ticks, voice};

  std::vector<float> render(double seconds, int block = 512) {
    std::vector<float> out(static_cast<std::size_t>(seconds * rate));
    for (std::size_t at = 0; at < out.size(); at += static_cast<std::size_t>(block)) {
      const auto n = std::min<std::size_t>(static_cast<std::size_t>(block), out.size() - at);
      ticks.render(voice, out.data() + at, static_cast<int>(n));
    }
    return out;
  }
};

TEST(SpeakerVoice, BounceNoteIs43MsOf1760HzThenSilence) {
  Rendering r;
  r.sound.play_music("mb l40 a");
  const std::vector<float> s = r.render(0.2);
  const auto at = swings(s, 0.5f * gain);
  ASSERT_GT(at.size(), 100u);
  const double span = static_cast<double>(at.back() - at.front()) / rate;
  const double hz = static_cast<double>(at.size() - 1) / 2.0 / span;
  EXPECT_NEAR(hz, 1193180.0 / 677, 3.0);
  // The swings run from the end of the first half period to the start of the
  // last: one period short of the note.  The gap's divisor takes over at the
  // end of the half period in which its tick falls, up to half a period late.
  const double note_ms = (span + 1.0 / hz) * 1000.0;
  EXPECT_GE(note_ms, 25 * tick_seconds * 1000.0 - 0.05);
  EXPECT_LE(note_ms, 25 * tick_seconds * 1000.0 + 0.5 / hz * 1000.0 + 0.05);
  EXPECT_NEAR(rms(s, sample_of_tick(2), sample_of_tick(25)), gain, 0.02);
  EXPECT_LT(rms(s, at.back() + rate / 1000, s.size()), 1e-3);
}

TEST(SpeakerVoice, RestsAndGapsAreSilent) {
  {
    Rendering r;
    r.sound.play_music("mb p4");  // 300 ticks of the silent wave
    const std::vector<float> s = r.render(0.6);
    // After the click of the speaker being switched on has died away.
    EXPECT_LT(rms(s, rate * 30 / 1000, sample_of_tick(300)), 1e-3);
  }
  {
    Rendering r;
    r.sound.play_music("mb l4 a");  // 262 ticks of A, then a 37-tick gap
    const std::vector<float> s = r.render(0.6);
    EXPECT_GT(rms(s, sample_of_tick(10), sample_of_tick(250)), 0.2);
    EXPECT_LT(rms(s, sample_of_tick(263) + rate / 1000, sample_of_tick(300)), 1e-3);
  }
}

TEST(SpeakerVoice, HighNotesDoNotAlias) {
  Rendering r;
  r.sound.play_music("mb o6 b");  // divisor 150: 7954.5 Hz
  const std::vector<float> s = r.render(0.4);
  const std::size_t from = sample_of_tick(20);
  const std::size_t to = sample_of_tick(220);
  const double f = 1193180.0 / 150;
  const double fundamental = amplitude_at(s, from, to, f, rate);
  EXPECT_NEAR(fundamental, gain * 4.0 / std::numbers::pi, 0.03);
  // The 5th and 7th harmonics lie above half the rate; sampled plainly they
  // would fold back to these frequencies at a fifth and a seventh of the
  // fundamental's level.
  for (double alias : {static_cast<double>(rate) - 5 * f, 7 * f - rate}) {
    EXPECT_LT(amplitude_at(s, from, to, alias, rate), 1e-3 * fundamental) << alias << " Hz";
  }
}

TEST(SpeakerVoice, TicksFallOnTheSameSamplesWhateverTheBlockSize) {
  std::vector<std::vector<float>> renderings;
  for (int block : {1, 37, 512, 4096}) {
    Rendering r;
    r.sound.play_music("mb l20 abbbcccc");
    renderings.push_back(r.render(1.0, block));
  }
  for (std::size_t i = 1; i < renderings.size(); ++i) EXPECT_EQ(renderings[i], renderings[0]) << i;
}

TEST(SampleTicks, DeliversExactly1193180Over2048TicksPerSecond) {
  struct Counter final : ports::TickSink {
    int ticks = 0;
    void tick() override { ++ticks; }
  } counter;
  SpeakerVoice voice{44100, gain};
  SampleTicks ticks{44100};
  ticks.start(counter);
  std::vector<float> block(441);
  for (int i = 0; i < 100 * 60; ++i) ticks.render(voice, block.data(), 441);  // one minute
  EXPECT_EQ(counter.ticks, 1193180 * 60 / 2048);  // 34956.4: the fraction is carried, not lost
}

}  // namespace
}  // namespace gb::host
