// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/window.h"

#include <cstdio>

#include "host/sdl/monotonic_clock.h"
#include "host/sdl/sdl_library.h"

namespace gb::host {

Window::Window(const WindowOptions& options, console::KeyBuffer& keys)
    : video_(options),
      stats_on_(options.stats),
      pacer_(options.fps),
      input_(keys, video_, stats_),
      terminal_(input_) {
  // A stop signal posts the quit event that wakes the window's event wait;
  // one is enough, the window stays closing.  Posting talks to the display,
  // so a stop that is the display's loss posts nothing: the wait ends at its
  // timeout.
  stop_signals_.emplace();
  signal_watch_ = std::thread([&signals = *stop_signals_] {
    if (signals.wait() && !Video::display_lost()) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      sdl().PushEvent(&quit);
    }
  });
}

Window::~Window() {
  stop_signals_->end_waiting();
  signal_watch_.join();
  stop_signals_.reset();
}

void Window::print_stats() {
  if (!stats_on_) return;
  video_.print_drawing(stderr);
  stats_.print(stderr);
}

void Window::set_graphics_mode(bool graphics) {
  if (graphics) {
    video_.show_black();
    return;
  }
  video_.hide();
  input_.pump_events();
}

void Window::show(ports::PagePixels pixels) {
  input_.throw_if_quit();
  video_.present(pixels);
  const std::int64_t presented = now_ns();
  stats_.presented(presented);
  video_.presented(presented);
  const std::int64_t slot = pacer_.next_slot(now_ns());
  if (input_.take_events_until(slot)) FramePacer::sleep_until(slot);
  input_.throw_if_quit();
}

}  // namespace gb::host
