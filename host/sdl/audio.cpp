// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/audio.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/report.h"
#include "host/sdl/sdl_library.h"

namespace gb::host {

namespace {

// Said once: the game plays on, paced by the timer thread.
bool no_audio_device(const std::string& reason = sdl().GetError()) {
  report("no audio device (" + reason + "); playing on without sound");
  return false;
}

// The device, opened on a thread of its own: an open can block for as long
// as the driver waits (SDL's disk driver on a FIFO that nobody reads, a sound
// server that does not answer).  0 with the reason when it did not open, or
// not within the limit (`late`); one that opens later is closed there again,
// never started.
SDL_AudioDeviceID open_within_limit(const SDL_AudioSpec& wanted, SDL_AudioSpec& got, int changes,
                                    std::string& reason, bool& late) {
  struct Opening {
    std::mutex lock;
    std::condition_variable done_changed;
    bool done = false;
    bool given_up = false;
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec got{};
    std::string error;  // SDL keeps its error for each thread
  };
  const auto opening = std::make_shared<Opening>();
  std::thread([opening, wanted, changes] {
    SDL_AudioSpec opened_as{};
    const SDL_AudioDeviceID device = sdl().OpenAudioDevice(nullptr, 0, &wanted, &opened_as, changes);
    const std::lock_guard held(opening->lock);
    if (opening->given_up) {
      if (device != 0) sdl().CloseAudioDevice(device);  // opened paused: it never called back
      return;
    }
    opening->device = device;
    opening->got = opened_as;
    if (device == 0) opening->error = sdl().GetError();
    opening->done = true;
    opening->done_changed.notify_one();
  }).detach();
  std::unique_lock held(opening->lock);
  if (!opening->done_changed.wait_for(held, AudioOutput::open_limit, [&] { return opening->done; })) {
    opening->given_up = true;
    late = true;
    reason = "the device did not open within " + std::to_string(AudioOutput::open_limit.count()) + " ms";
    return 0;
  }
  got = opening->got;
  reason = opening->error;
  return opening->device;
}

}  // namespace

AudioOutput::AudioOutput(const AudioOptions& options) {
  if (options.sound_off || !open_device(options)) {
    // Nobody renders this voice; it only takes the player's calls.
    voice_.emplace(requested_rate, 0.0f);
    realtime_ticks_.emplace();
  }
}

bool AudioOutput::open_device(const AudioOptions& options) {
  if (sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) return no_audio_device();
  SDL_AudioSpec wanted{};
  wanted.freq = requested_rate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = requested_frames;
  wanted.callback = &AudioOutput::callback;
  wanted.userdata = this;
  SDL_AudioSpec got{};
  // A WAV file is at 48 kHz: then SDL converts for a device that runs at another rate.
  const int changes = options.wav != nullptr ? 0 : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE;
  std::string reason;
  bool late = false;
  device_ = open_within_limit(wanted, got, changes, reason, late);
  if (late) {
    // The open still blocks on its thread, inside the audio subsystem, which
    // stays as it is until the process ends.
    device_left_ = true;
    return no_audio_device(reason);
  }
  if (device_ == 0) {
    const bool opened = no_audio_device(reason);
    sdl().QuitSubSystem(SDL_INIT_AUDIO);
    return opened;
  }
  frames_ = got.samples;
  rate_ = got.freq;
  voice_.emplace(rate_, options.mute ? 0.0f : options.volume, options.speaker);
  // A device that calls back in large blocks is given a few of them.
  const auto block = std::chrono::nanoseconds(std::int64_t{frames_} * 1'000'000'000 / rate_);
  sample_ticks_.emplace(rate_, std::max<std::chrono::nanoseconds>(stall_limit, 4 * block));
  if (options.wav != nullptr) wav_stream_.emplace(*options.wav);
  sdl().PauseAudioDevice(device_, 0);
  return true;
}

// Closing a device joins SDL's audio thread, which a stalled device holds in
// its write for good.  Paused first, the device never calls back again (SDL
// promises it, and the pause waits only for a callback that runs, never for
// the write); then it is closed within the close limit, or left to the end
// of the process, which is near.
std::string AudioOutput::close() {
  if (device_ == 0) return {};
  sdl().PauseAudioDevice(device_, 1);
  sample_ticks_->close();
  std::packaged_task<void()> closing([device = device_] {
    sdl().CloseAudioDevice(device);
    sdl().QuitSubSystem(SDL_INIT_AUDIO);
  });
  std::future<void> closed = closing.get_future();
  std::thread closer(std::move(closing));
  if (closed.wait_for(close_limit) == std::future_status::ready) {
    closer.join();
  } else {
    report("the audio device does not close; leaving it");
    closer.detach();
    device_left_ = true;
  }
  device_ = 0;
  // Paused, the device gives the stream nothing more: the rest reaches the file.
  return wav_stream_ ? wav_stream_->finish() : std::string{};
}

AudioOutput::~AudioOutput() { close(); }

void AudioOutput::set_wait_check(WaitCheck& check) {
  if (sample_ticks_) sample_ticks_->set_wait_check(&check);
  if (realtime_ticks_) realtime_ticks_->set_wait_check(&check);
}

ports::TickSource& AudioOutput::ticks() {
  if (sample_ticks_) return *sample_ticks_;
  return *realtime_ticks_;
}

void AudioOutput::callback(void* self, std::uint8_t* stream, int bytes) {
  auto& output = *static_cast<AudioOutput*>(self);
  auto* samples = reinterpret_cast<float*>(stream);
  const int frames = bytes / static_cast<int>(sizeof(float));
  output.sample_ticks_->render(*output.voice_, samples, frames);
  if (output.wav_stream_) output.wav_stream_->push(samples, frames);
}

}  // namespace gb::host
