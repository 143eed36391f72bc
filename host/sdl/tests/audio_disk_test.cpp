// SPDX-License-Identifier: GPL-2.0-or-later
// The real audio path, through SDL's "disk" driver, which writes what the
// device would play to a file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "console/music.h"
#include "host/sdl/audio.h"
#include "testing/voice_analysis.h"
#include "testing/temp_dir.h"

namespace gb::host {
namespace {

// Plays one note in the background through AudioOutput while the disk driver captures it, then
// reads the file back as raw floats and measures pitch and level. The capture is read only after
// the inner scope has destroyed the output.
std::vector<float> read_samples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<float> samples;
  float v = 0.0f;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
  return samples;
}

TEST(AudioOutput, BounceNoteReachesTheDevice) {
  const test_support::TempDir dir;
  const std::string path = dir.path("disk_audio.raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  // Declared outside the scope because the measurements need it after the output is gone.
  int rate = 0;
  {
    AudioOptions options;
    options.speaker = SpeakerModel::clean;  // the bare wave, to measure its level
    AudioOutput audio(options);
    ASSERT_TRUE(audio.has_device());
    EXPECT_GT(audio.device_buffer_frames(), 0);
    EXPECT_LE(audio.device_buffer_frames(), AudioOutput::requested_frames);
    rate = audio.sample_rate();
    console::Sound sound{audio.ticks(), audio.speaker()};
    sound.play_music("mb l40 a");
    while (sound.queue().running()) audio.ticks().wait_tick();
  }
  const std::vector<float> s = read_samples(path);
  // The options above change only the speaker, so the default volume is the one that was played.
  const double gain = SpeakerVoice::square_level(AudioOptions{}.volume);
  const auto at = testing::swings(s, static_cast<float>(0.5 * gain));
  ASSERT_GT(at.size(), 100u) << s.size() << " samples";
  const double span = static_cast<double>(at.back() - at.front()) / rate;
  // Two swings make one cycle: 101 swings span 100 half cycles, or 50 cycles. The expected pitch
  // is about 1762.4 Hz.
  EXPECT_NEAR(static_cast<double>(at.size() - 1) / 2.0 / span, 1193180.0 / 677, 3.0);
  // The fundamental of a square wave is 4/pi, about 1.273, times its level.
  EXPECT_NEAR(testing::amplitude_at(s, at.front(), at.back(), 1193180.0 / 677, rate),
              gain * 4.0 / std::numbers::pi, 0.03);
}

}  // namespace
}  // namespace gb::host
