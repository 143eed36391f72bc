// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/headless/rendered_speaker.h"

#include <algorithm>

namespace gb::host {

// Each speaker change first renders the voice up to the clock's time into the file, so earlier
// samples keep the old state.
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
  // Sample n is at n / rate s.
  const std::uint64_t due = clock_.instants_before(clock_.now_units(), WavFile::sample_rate);
  while (rendered_ < due) {
    const auto n = static_cast<int>(std::min<std::uint64_t>(due - rendered_, block_.size()));
    voice_.render(block_.data(), n);
    // After a failed append the voice still renders and the count still advances, but nothing more
    // is appended.
    if (ok_) ok_ = file_.append(block_.data(), n);
    rendered_ += static_cast<std::uint64_t>(n);
  }
}

}  // namespace gb::host
