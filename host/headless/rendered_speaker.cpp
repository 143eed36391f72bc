// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/headless/rendered_speaker.h"

#include <algorithm>

namespace gb::host {

namespace {

// The samples that lie before virtual time t: sample n is at n / rate s.
// Units per second are 1193180 * fps, and 48000 / 1193180 is 2400 / 59659,
// so t * 2400 stays within 64 bits for years of virtual time.
std::uint64_t samples_before(std::uint64_t t, std::uint64_t units_per_second) {
  static_assert(WavFile::sample_rate == 48000 && ports::timer_clock_hz == 1193180);
  const std::uint64_t per_fps = units_per_second / 20;  // 59659 * fps
  return (t * 2400 + per_fps - 1) / per_fps;
}

}  // namespace

RenderedSpeaker::RenderedSpeaker(VirtualClock& clock, SpeakerVoice& voice, WavFile& file)
    : clock_(clock), voice_(voice), file_(file) {}

void RenderedSpeaker::gate(bool on) {
  render_to_now();
  voice_.gate(on);
}

void RenderedSpeaker::load_divisor(std::uint16_t divisor) {
  render_to_now();
  voice_.load_divisor(divisor);
}

void RenderedSpeaker::render_to_now() {
  const std::uint64_t due = samples_before(clock_.now_units(), clock_.units_per_second());
  while (rendered_ < due) {
    const auto n = static_cast<int>(std::min<std::uint64_t>(due - rendered_, block_.size()));
    voice_.render(block_.data(), n);
    if (ok_) ok_ = file_.append(block_.data(), n);
    rendered_ += static_cast<std::uint64_t>(n);
  }
}

}  // namespace gb::host
