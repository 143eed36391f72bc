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

// The speaker voice with a model of the speaker that the player may change
// while it plays: the new voice takes over the gate and the divisor, so a
// note that sounds goes on sounding.
class PageVoice final : public ports::Speaker {
 public:
  PageVoice(int sample_rate, SpeakerModel model) : rate_(sample_rate) { voice_.emplace(rate_, 1.0f, model); }

  void gate(bool on) override;
  void load_divisor(std::uint16_t divisor) override;
  void set_model(SpeakerModel model);
  SpeakerVoice& voice() { return *voice_; }

 private:
  int rate_;
  std::optional<SpeakerVoice> voice_;  // at full level: the page's gain is the volume
  bool gated_ = false;
  std::optional<std::uint16_t> divisor_;
};

// The speaker model chosen in the page's settings.
SpeakerModel page_speaker_choice();

// The audio output of the page: suspended until the first key press or
// click, as browsers hold sound back until the person asks for it.  The
// page's volume and mute scale the voice as --volume and --mute do: the
// peak level is the volume, and muted sound still paces the player.
class PageSound {
 public:
  static constexpr int block_frames = 1024;  // one callback of the audio output

  explicit PageSound(SpeakerModel model);
  ~PageSound();
  PageSound(const PageSound&) = delete;
  PageSound& operator=(const PageSound&) = delete;

  ports::TickSource& ticks() { return ticks_; }
  ports::Speaker& speaker() { return voice_; }

  // From the browser's callbacks.
  const float* render(int frames);
  void run_wall_clock() { ticks_.run_wall_clock(); }
  void set_model(SpeakerModel model) { voice_.set_model(model); }

 private:
  int rate_;
  PageVoice voice_;
  PageTicks ticks_;
  std::array<float, block_frames> block_{};
};

}  // namespace gb::host
