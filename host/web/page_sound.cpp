// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/page_sound.h"

#include <emscripten.h>

#include <algorithm>

#include "host/web/page_signal.h"

namespace gb::host {

namespace {

// Catching up further than this after the browser stopped the timers (a
// hidden tab) would only fire a burst of ticks: the deadlines start anew.
constexpr auto longest_catch_up = std::chrono::milliseconds(100);

// Without an audio output the voice is silent and the wall clock keeps the
// player's time at a rate the voice takes.
constexpr int silent_rate = 48000;

PageSound* page_sound = nullptr;

// The output's rate, or 0 when the browser has no audio; the output renders
// nothing until the first key press or click resumes it.
EM_JS(int, page_open_audio, (int block_frames), {
  return gbPage.openAudio(block_frames, function(frames) {
    const at = _gb_page_audio(frames) >> 2;
    return HEAPF32.subarray(at, at + frames);
  }, function() { _gb_page_wall_clock(); });
});

EM_JS(void, page_close_audio, (), { gbPage.closeAudio(); });

EM_JS(int, page_speaker_setting, (), { return gbSettings.values.speaker === "clean" ? 1 : 0; });

}  // namespace

void PageTicks::start(ports::TickSink& sink) {
  sink_ = &sink;
  deadlines_.reset();
}

void PageTicks::wait_tick() {
  const std::uint64_t seen = delivered_;
  while (sink_ != nullptr && !ended_ && delivered_ == seen) page_wait_for(PageSignal::tick);
}

void PageTicks::render(SpeakerVoice& voice, float* out, int frames) {
  deadlines_.reset();
  samples_.render(voice, out, frames, [this] { deliver(); });
}

void PageTicks::run_wall_clock() {
  const auto now = TickDeadlines::Clock::now();
  if (!deadlines_ || now - deadlines_->next() > longest_catch_up) deadlines_.emplace(now);
  for (; deadlines_->next() <= now; deadlines_->passed()) deliver();
}

void PageTicks::end_waits() {
  ended_ = true;
  page_signal(PageSignal::tick);
}

void PageTicks::deliver() {
  if (sink_ == nullptr) return;
  sink_->tick();
  ++delivered_;
  page_signal(PageSignal::tick);
}

SpeakerModel page_speaker_choice() {
  return page_speaker_setting() == 1 ? SpeakerModel::clean : SpeakerModel::pc;
}

void PageVoice::gate(bool on) {
  gated_ = on;
  voice_->gate(on);
}

void PageVoice::load_divisor(std::uint16_t divisor) {
  divisor_ = divisor;
  voice_->load_divisor(divisor);
}

void PageVoice::set_model(SpeakerModel model) {
  voice_.emplace(rate_, 1.0f, model);
  voice_->gate(gated_);
  if (divisor_) voice_->load_divisor(*divisor_);
}

PageSound::PageSound(SpeakerModel model)
    : rate_(page_open_audio(block_frames)),
      voice_(rate_ > 0 ? rate_ : silent_rate, model),
      ticks_(rate_ > 0 ? rate_ : silent_rate) {
  page_sound = this;
}

PageSound::~PageSound() {
  ticks_.end_waits();
  page_close_audio();
  page_sound = nullptr;
}

const float* PageSound::render(int frames) {
  frames = std::clamp(frames, 0, block_frames);
  ticks_.render(voice_.voice(), block_.data(), frames);
  return block_.data();
}

}  // namespace gb::host

extern "C" {

EMSCRIPTEN_KEEPALIVE const float* gb_page_audio(int frames) {
  using gb::host::page_sound;
  static constexpr float silence[gb::host::PageSound::block_frames] = {};
  return page_sound != nullptr ? page_sound->render(frames) : silence;
}

// model: 0 the PC's speaker, 1 clean, as the page's speaker choice numbers them.
EMSCRIPTEN_KEEPALIVE void gb_page_speaker(int model) {
  using namespace gb::host;
  if (page_sound != nullptr) page_sound->set_model(model == 1 ? SpeakerModel::clean : SpeakerModel::pc);
}

EMSCRIPTEN_KEEPALIVE void gb_page_wall_clock() {
  if (gb::host::page_sound != nullptr) gb::host::page_sound->run_wall_clock();
}

}
