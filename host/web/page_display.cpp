// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/page_display.h"

#include <emscripten.h>

#include <algorithm>

namespace gb::host {

namespace {

// How long a replay runs before it gives the browser a turn.
constexpr double replay_slice_ms = 100;
// Reading the browser's clock is a call out of the program that costs as
// much as a light pass: a replay reads it once in this many shown passes,
// some 0.1 ms of play at a replay's speed.
constexpr int passes_per_clock_reading = 32;

EM_JS(void, page_draw, (const std::uint32_t* rgba), {
  gbPage.draw(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
});

EM_JS(double, page_now, (), { return performance.now(); });

// The time of the first animation frame at or after `earliest`.
EM_ASYNC_JS(double, page_wait_frame, (double earliest), {
  return await new Promise(function(resolve) {
    function frame(time) {
      if (time >= earliest) {
        gbPage.framePlayed(time);
        resolve(time);
      } else {
        requestAnimationFrame(frame);
      }
    }
    requestAnimationFrame(frame);
  });
});

// A turn for the browser: its input, its timers and a frame of the
// canvas, after which the replay goes on at once.  A message comes back at
// once; a timer would, after a few turns in a row, wait the 4 ms that
// browsers hold nested timers to, and the page would stand idle for them.
EM_ASYNC_JS(void, page_give_turn, (), {
  await new Promise(function(resolve) {
    const channel = new MessageChannel();
    channel.port1.onmessage = function() {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
});

}  // namespace

PageCanvas::PageCanvas() {
  for (std::size_t i = 0; i < colours_.size(); ++i) {
    const ports::Rgb c = ports::default_palette[i];
    colours_[i] = 0xFF000000u | std::uint32_t{c.blue} << 16 | std::uint32_t{c.green} << 8 | c.red;
  }
}

void PageCanvas::draw(ports::PagePixels pixels) {
  std::transform(pixels.begin(), pixels.end(), rgba_.begin(),
                 [this](std::uint8_t index) { return colours_[index & 15]; });
  page_draw(rgba_.data());
}

void PageDisplay::set_graphics_mode(bool graphics) {
  // Entering the mode makes every page black; it is shown black at once.
  static constexpr std::array<std::uint8_t, ports::page_pixels> black{};
  if (graphics) canvas_.draw(ports::PagePixels(black));
}

void PageDisplay::show(ports::PagePixels pixels) {
  canvas_.draw(pixels);
  slots_.reached(page_wait_frame(slots_.next(page_now())));
}

void ReplayDisplay::set_graphics_mode(bool graphics) {
  // The end of the run: the canvas keeps the page it left visible.
  if (!graphics && shown_) canvas_.draw(*shown_);
}

void ReplayDisplay::show(ports::PagePixels pixels) {
  shown_ = pixels;
  clock_.advance_frame();
  if (++unclocked_passes_ < passes_per_clock_reading) return;
  unclocked_passes_ = 0;
  const double now = page_now();
  if (yielded_ms_ == 0) yielded_ms_ = now;
  if (now - yielded_ms_ < replay_slice_ms) return;
  canvas_.draw(pixels);
  page_give_turn();
  yielded_ms_ = page_now();
}

}  // namespace gb::host
