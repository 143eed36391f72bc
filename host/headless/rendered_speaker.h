// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker of a headless run that saves its sound: the voice is rendered
// on the virtual clock, every sample where the clock puts it, so the same key
// script gives the same file on every run and every machine.
#pragma once

#include <array>
#include <cstdint>

#include "console/ports/speaker.h"
#include "host/virtual_clock.h"
#include "host/speaker_voice.h"
#include "host/wav_file.h"

namespace gb::host {

class RenderedSpeaker final : public ports::Speaker {
 public:
  // The voice renders at the file's rate; the clock and the file outlive this.
  RenderedSpeaker(VirtualClock& clock, SpeakerVoice& voice, WavFile& file);

  // The speaker changes at the virtual time of the call, after every sample
  // before it has been rendered, as the device renders up to a tick.
  void gate(bool on) override;
  void load_divisor(std::uint16_t divisor) override;
  // Renders up to the clock's time: at a shown pass and at the end.
  void render_to_now();

  // False once a write failed; the reason is the file's error().
  bool ok() const { return ok_; }

 private:
  VirtualClock& clock_;
  SpeakerVoice& voice_;
  WavFile& file_;
  std::uint64_t rendered_ = 0;  // samples so far
  bool ok_ = true;
  std::array<float, 1024> block_{};
};

}  // namespace gb::host
