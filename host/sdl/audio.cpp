// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace gb::host {

namespace {

// Said once: the game plays on, paced by the timer thread.
bool no_audio_device() {
  std::fprintf(stderr, "gravelbouncer: no audio device (%s); playing on without sound\n",
               SDL_GetError());
  return false;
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
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return no_audio_device();
  SDL_AudioSpec wanted{};
  wanted.freq = requested_rate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = requested_frames;
  wanted.callback = &AudioOutput::callback;
  wanted.userdata = this;
  SDL_AudioSpec got{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    const bool opened = no_audio_device();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return opened;
  }
  frames_ = got.samples;
  rate_ = got.freq;
  const float gain = options.mute ? 0.0f : std::clamp(options.volume, 0.0f, 1.0f);
  voice_.emplace(rate_, gain);
  sample_ticks_.emplace(rate_);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

AudioOutput::~AudioOutput() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // returns when the callback has finished
  sample_ticks_->close();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

ports::TickSource& AudioOutput::ticks() {
  if (sample_ticks_) return *sample_ticks_;
  return *realtime_ticks_;
}

void AudioOutput::callback(void* self, std::uint8_t* stream, int bytes) {
  auto& output = *static_cast<AudioOutput*>(self);
  output.sample_ticks_->render(*output.voice_, reinterpret_cast<float*>(stream),
                               bytes / static_cast<int>(sizeof(float)));
}

}  // namespace gb::host
