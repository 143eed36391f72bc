// SPDX-License-Identifier: GPL-2.0-or-later
// The audio device: it plays the speaker voice and its sample clock drives
// the sound player.  Without a device the player runs on a timer thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "console/ports/speaker.h"
#include "host/tick_sources.h"
#include "host/sdl/wav_stream.h"
#include "host/sample_ticks.h"
#include "host/speaker_voice.h"

namespace gb::host {

struct AudioOptions {
  float volume = 0.25f;  // peak level of a sounding note, 0..1
  bool mute = false;     // the device plays silence, the player keeps its time
  bool sound_off = false;  // no device at all: the timer thread drives the player
  SpeakerModel speaker = SpeakerModel::pc;
  WavFile* wav = nullptr;  // gets every sample the device is given; outlives the output
};

// Outlives the sound service that it drives (construct it first).
class AudioOutput {
 public:
  static constexpr int requested_rate = 48000;
  static constexpr int requested_frames = 512;  // about 10 ms
  // Samples this late while the player runs: the device is stalled, and
  // real time keeps the player's time.
  static constexpr std::chrono::milliseconds stall_limit{100};
  // How long shutdown waits for a stalled device to close before leaving it
  // to the end of the process.
  static constexpr std::chrono::milliseconds close_limit{250};
  // How long the start waits for the device to open before it plays on
  // without sound.
  static constexpr std::chrono::milliseconds open_limit{1000};

  explicit AudioOutput(const AudioOptions& options);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  ports::TickSource& ticks();
  ports::Speaker& speaker() { return *voice_; }
  // What the game thread does now and then while it waits for ticks.
  void set_wait_check(WaitCheck& check);
  // What the device gave; 0 when there is no device.
  int device_buffer_frames() const { return frames_; }
  int sample_rate() const { return rate_; }
  bool has_device() const { return device_ != 0; }
  // A stalled device was left open at shutdown.  Its stream's buffer waits on
  // the stuck write, so the process must end without the C library flushing
  // every open stream.
  static bool left_a_device() { return device_left_; }
  // Closes the device: the WAV file, if any, then holds every sample it was
  // given, or the reason why not is returned.
  std::string close();

 private:
  static void callback(void* self, std::uint8_t* stream, int bytes);
  bool open_device(const AudioOptions& options);

  static inline std::atomic<bool> device_left_{false};

  std::uint32_t device_ = 0;
  int frames_ = 0;
  int rate_ = requested_rate;
  std::optional<SpeakerVoice> voice_;
  std::optional<SampleTicks> sample_ticks_;
  std::optional<RealtimeTicks> realtime_ticks_;
  std::optional<WavStream> wav_stream_;
};

}  // namespace gb::host
