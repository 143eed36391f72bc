// SPDX-License-Identifier: GPL-2.0-or-later
// The page's sound: the speaker voice played through the browser's audio
// output, whose sample clock drives the player while sound runs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "console/ports/speaker.h"
#include "host/sample_clock.h"
#include "host/speaker_voice.h"
#include "host/tick_sources.h"

namespace gb::host {

// The page's player ticks: the audio output's sample clock while sound runs,
// the wall clock while the browser holds sound back.  The page has one
// thread: the game waits by yielding to the browser, and the browser's audio
// and timer callbacks deliver the ticks meanwhile.
class PageTicks final : public ports::TickSource {
 public:
  explicit PageTicks(int sample_rate) : samples_(sample_rate) {}

  void start(ports::TickSink& sink) override;
  void stop() override { sink_ = nullptr; }
  // Yields to the browser until a tick after this call has been delivered.
  void wait_tick() override;

  // Sound runs: renders the voice, delivering the ticks as they fall.
  void render(SpeakerVoice& voice, float* out, int frames);
  // Sound is held back: delivers the ticks that fell due by now.
  void run_wall_clock();
  // The program is ending: no wait for a tick starts or goes on.
  void end_waits();

 private:
  void deliver();

  SampleClock samples_;
  std::optional<TickDeadlines> deadlines_;  // while the wall clock drives the player
  ports::TickSink* sink_ = nullptr;
  std::uint64_t delivered_ = 0;
  bool ended_ = false;
};

// The audio output of the page: suspended until the first key press or
// click, as browsers hold sound back until the person asks for it.
class PageSound {
 public:
  static constexpr int block_frames = 1024;  // one callback of the audio output

  // The voice as the window's: its peak level and its model of the speaker.
  PageSound(float volume, SpeakerModel model);
  ~PageSound();
  PageSound(const PageSound&) = delete;
  PageSound& operator=(const PageSound&) = delete;

  ports::TickSource& ticks() { return ticks_; }
  ports::Speaker& speaker() { return voice_; }

  // From the browser's callbacks.
  const float* render(int frames);
  void run_wall_clock() { ticks_.run_wall_clock(); }

 private:
  int rate_;
  SpeakerVoice voice_;
  PageTicks ticks_;
  std::array<float, block_frames> block_{};
};

}  // namespace gb::host
