// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker voice, measured on the samples it renders for the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console/music.h"
#include "host/sample_ticks.h"
#include "host/speaker_voice.h"
#include "testing/voice_analysis.h"

namespace gb::host {
namespace {

using testing::amplitude_at;
using testing::rms;
using testing::swings;

constexpr int rate = 48000;
constexpr float volume = 0.25f;
// The square wave's level at that volume: what a sounding note's RMS is.
const double gain = SpeakerVoice::square_level(volume);
// What is left after a note: the DC filter's slow return from the pulse of
// the speaker switched on, far below hearing, and 40 dB under the note.
const double silence = 0.01 * gain;
constexpr double tick_seconds = 2048.0 / 1193180.0;

std::size_t sample_of_tick(int k) {
  return static_cast<std::size_t>(std::ceil(k * tick_seconds * rate));
}

// The device's path without the device: the sample clock drives the player
// and renders the voice in the device's blocks.
struct Rendering {
  explicit Rendering(SpeakerModel model = SpeakerModel::clean) : voice{rate, volume, model} {}

  SpeakerVoice voice;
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
  const auto at = swings(s, static_cast<float>(0.5 * gain));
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
  EXPECT_LT(rms(s, at.back() + rate / 1000, s.size()), silence);
}

TEST(SpeakerVoice, RestsAndGapsAreSilent) {
  {
    Rendering r;
    r.sound.play_music("mb p4");  // 300 ticks of the silent wave
    const std::vector<float> s = r.render(0.6);
    // After the click of the speaker being switched on has died away.
    EXPECT_LT(rms(s, rate * 30 / 1000, sample_of_tick(300)), silence);
  }
  {
    Rendering r;
    r.sound.play_music("mb l4 a");  // 262 ticks of A, then a 37-tick gap
    const std::vector<float> s = r.render(0.6);
    EXPECT_GT(rms(s, sample_of_tick(10), sample_of_tick(250)), 0.8 * gain);
    EXPECT_LT(rms(s, sample_of_tick(263) + rate / 1000, sample_of_tick(300)), silence);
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

// The volume is the peak level: at full volume no sample of any tone, from
// the lowest of the music and the sweep to the highest note, goes beyond 1,
// start and end included, and the loudest come close to it; on the bare wave
// and through the pc speaker alike.
TEST(SpeakerVoice, FullVolumeIsThePeakLevelOfEveryTone) {
  std::vector<int> tones;
  for (int f = 100; f <= 500; ++f) tones.push_back(f);  // the lost-ball sweep
  for (int octave = 0; octave <= 6; ++octave)           // every note of the music
    for (const int top : {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902})
      tones.push_back((top >> (6 - octave)) + (octave < 6 ? (top >> (5 - octave)) & 1 : 0));
  for (const auto& [model, name] : {std::pair{SpeakerModel::clean, "clean"}, std::pair{SpeakerModel::pc, "pc"}})
  for (const int sample_rate : {48000, 44100}) {
    double loudest = 0.0;
    int loudest_tone = 0;
    for (const int f : tones) {
      SpeakerVoice voice{sample_rate, 1.0f, model};
      SampleTicks ticks{sample_rate};
      console::Sound sound{ticks, voice};
      sound.play_music("mb");
      sound.play_tone(static_cast<std::int16_t>(f), console::Single(3.0f));  // 99 ticks, then off
      std::vector<float> s(static_cast<std::size_t>(sample_rate / 4));
      for (std::size_t at = 0; at < s.size(); at += 512)
        ticks.render(voice, s.data() + at, static_cast<int>(std::min<std::size_t>(512, s.size() - at)));
      double peak = 0.0;
      for (const float v : s) peak = std::max(peak, static_cast<double>(std::fabs(v)));
      if (peak > loudest) {
        loudest = peak;
        loudest_tone = f;
      }
    }
    EXPECT_LE(loudest, 1.0) << name << ": " << loudest_tone << " Hz at " << sample_rate;
    EXPECT_GT(loudest, 0.95) << name << " at " << sample_rate;
  }
}

// A sine through the pc speaker's response, measured once it has settled.
double pc_gain_db(double hz) {
  PcSpeakerResponse response{rate};
  std::vector<float> out(rate / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<float>(
        response.process(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate)));
  }
  return 20.0 * std::log10(amplitude_at(out, out.size() / 2, out.size(), hz, rate));
}

TEST(PcSpeaker, PassesTheMiddleAndDampsTheEnds) {
  const double at_1k = pc_gain_db(1000.0);
  EXPECT_NEAR(at_1k, 0.0, 0.5);
  EXPECT_LE(pc_gain_db(40.0), at_1k - 12.0);
  EXPECT_LE(pc_gain_db(12000.0), at_1k - 12.0);
  for (double hz : {400.0, 600.0, 1000.0, 1760.0, 2500.0, 3000.0}) {
    EXPECT_NEAR(pc_gain_db(hz), at_1k, 1.5) << hz << " Hz";
  }
}

// The cone's and the grille's corners, where each third-order edge lets
// half the power through.  A corner at 150 Hz would be -6.8 dB at 120 Hz,
// and at 250 Hz -19 dB.
TEST(PcSpeaker, IsThreeDecibelsDownAt120HzAnd4300Hz) {
  for (const double hz : {120.0, 4300.0}) {
    EXPECT_NEAR(pc_gain_db(hz), -3.01, 1.0) << hz << " Hz";
  }
}

TEST(PcSpeaker, BounceNoteKeeps1760HzAnd43Ms) {
  Rendering r{SpeakerModel::pc};
  r.sound.play_music("mb l40 a");
  const std::vector<float> s = r.render(0.2);
  const double f = 1193180.0 / 677;
  const double fundamental = amplitude_at(s, sample_of_tick(3), sample_of_tick(23), f, rate);
  for (double other : {f - 60.0, f + 60.0, f / 2, 2 * f}) {
    EXPECT_LT(amplitude_at(s, sample_of_tick(3), sample_of_tick(23), other, rate), 0.2 * fundamental)
        << other << " Hz";
  }
  // Swings of more than half the fundamental's amplitude: the note itself,
  // not the ringing of the cone around it.  The first swing ends the pulse
  // of the gate held high before the divisor is loaded, so the pitch is
  // measured from the second.
  const auto at = swings(s, static_cast<float>(fundamental / 2));
  ASSERT_GT(at.size(), 100u);
  const double span = static_cast<double>(at.back() - at.front()) / rate;
  const double hz = static_cast<double>(at.size() - 2) / 2.0 / (static_cast<double>(at.back() - at[1]) / rate);
  EXPECT_NEAR(hz, f, 3.0);
  EXPECT_NEAR((span + 1.0 / hz) * 1000.0, 25 * tick_seconds * 1000.0, 0.5);
  EXPECT_LT(rms(s, at.back() + rate / 500, s.size()), 1e-3);
}

TEST(PcSpeaker, IsSilentInRestsAndGapsAndFreeOfDc) {
  {
    Rendering r{SpeakerModel::pc};
    r.sound.play_music("mb p4");
    const std::vector<float> s = r.render(0.6);
    EXPECT_LT(rms(s, rate * 30 / 1000, sample_of_tick(300)), 1e-3);
  }
  {
    Rendering r{SpeakerModel::pc};
    r.sound.play_music("mb l4 o2 a");  // 262 ticks of a low A, then the gap
    const std::vector<float> s = r.render(0.6);
    double sum = 0.0;
    for (std::size_t i = sample_of_tick(20); i < sample_of_tick(250); ++i) sum += s[i];
    EXPECT_LT(std::fabs(sum / static_cast<double>(sample_of_tick(250) - sample_of_tick(20))), 1e-3)
        << "the note's mean";
    EXPECT_LT(rms(s, sample_of_tick(263) + rate / 100, sample_of_tick(300)), 1e-3);
  }
}

TEST(SampleTicks, DeliversExactly1193180Over2048TicksPerSecond) {
  struct Counter final : ports::TickSink {
    int ticks = 0;
    void tick() override { ++ticks; }
  } counter;
  SpeakerVoice voice{44100, volume};
  SampleTicks ticks{44100};
  ticks.start(counter);
  std::vector<float> block(441);
  for (int i = 0; i < 100 * 60; ++i) ticks.render(voice, block.data(), 441);  // one minute
  EXPECT_EQ(counter.ticks, 1193180 * 60 / 2048);  // 34956.4: the fraction is carried, not lost
}

}  // namespace
}  // namespace gb::host
