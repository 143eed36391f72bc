// SPDX-License-Identifier: GPL-2.0-or-later
// The audio device: it plays the speaker voice and its sample clock drives
// the sound player.  Without a device the player runs on a timer thread.
#pragma once

#include <cstdint>
#include <optional>

#include "console/ports/sound.h"
#include "host/tick_sources.h"
#include "host/speaker_voice.h"

namespace gb::host {

struct AudioOptions {
  float volume = 0.25f;  // peak level of a sounding note, 0..1
  bool mute = false;     // the device plays silence, the player keeps its time
  bool sound_off = false;  // no device at all: the timer thread drives the player
};

// Outlives the sound service that it drives (construct it first).
class AudioOutput {
 public:
  static constexpr int requested_rate = 48000;
  static constexpr int requested_frames = 512;  // about 10 ms

  explicit AudioOutput(const AudioOptions& options);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  ports::TickSource& ticks();
  ports::Speaker& speaker() { return *voice_; }
  // What the device gave; 0 when there is no device.
  int device_buffer_frames() const { return frames_; }
  int sample_rate() const { return rate_; }
  bool has_device() const { return device_ != 0; }

 private:
  static void callback(void* self, std::uint8_t* stream, int bytes);
  bool open_device(const AudioOptions& options);

  std::uint32_t device_ = 0;
  int frames_ = 0;
  int rate_ = requested_rate;
  std::optional<SpeakerVoice> voice_;
  std::optional<SampleTicks> sample_ticks_;
  std::optional<RealtimeTicks> realtime_ticks_;
};

}  // namespace gb::host
