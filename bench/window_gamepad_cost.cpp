// SPDX-License-Identifier: GPL-2.0-or-later
// What a plugged-in gamepad costs the window: SECONDS of shown pages at 60
// a second in a real window (run it under Xvfb), a virtual pad plugged in
// with an arrow held for the whole run, so that it repeats.  Prints the
// process's processor time as a share of one core, and the frame statistics.
//
//   window_gamepad_cost [SECONDS] [--no-pad]
#include <sys/resource.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "host/sdl/window.h"
#include "testing/virtual_pad.h"

namespace {

double seconds_of(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

double processor_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
}

double wall_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  const bool pad = !(argc > 2 && std::strcmp(argv[2], "--no-pad") == 0);
  ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  gb::console::KeyBuffer keys;
  gb::host::WindowOptions options;
  options.scale = 2;
  options.stats = true;
  gb::host::Window window(options, keys);
  window.set_graphics_mode(true);
  if (pad) {
    const int device = gb::host::attach_virtual_pad();
    if (device < 0) {
      std::fprintf(stderr, "no virtual pad: %s\n", SDL_GetError());
      return 1;
    }
    keys.poll_begins();  // the window opens the pad
    SDL_JoystickSetVirtualButton(SDL_JoystickOpen(device), SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  }
  // A ball of 8 by 8 pixels moving over the page, as in play.
  static std::array<std::uint8_t, gb::ports::page_pixels> page{};
  const double start_cpu = processor_seconds();
  const double start = wall_seconds();
  int taken = 0;
  for (int frame = 0; frame < seconds * 60; ++frame) {
    page.fill(2);
    const int at = frame % (gb::ports::page_height - 8);
    for (int y = at; y < at + 8; ++y) std::memset(&page[y * gb::ports::page_width + at], 1, 8);
    gb::ports::KeyEvent event;
    keys.poll_begins();
    while (keys.take_key(event)) ++taken;
    window.show(page);
  }
  const double cpu = processor_seconds() - start_cpu;
  const double wall = wall_seconds() - start;
  std::printf("%s: processor %.2f%% of one core over %.1f s, %d keys taken\n",
              pad ? "pad held" : "no pad", 100 * cpu / wall, wall, taken);
  std::fflush(stdout);
  window.print_stats();
  return 0;
}
