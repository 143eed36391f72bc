// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/quiet_libraries.h"
#include "host/sdl/sdl_library.h"

#include <SDL.h>
#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <cstdlib>

namespace gb::host {

namespace {

extern "C" void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

#ifndef _WIN32
// SDL opens ALSA itself when it looks for an audio device; the library is
// opened here only to hand it a handler, and only where it is installed.
void quiet_alsa() {
  void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  const auto set_handler = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
  if (set_handler != nullptr) set_handler(ignore_alsa_message);
  // The handle stays open: SDL shares it, and the handler must outlive it.
}

// SDL tries Wayland when X cannot be reached, and the Wayland library prints
// its own error where there is no XDG_RUNTIME_DIR; without one there is no
// Wayland session to reach either, so only X is tried (unless a driver was
// asked for by name).
void skip_unreachable_wayland() {
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  if ((runtime_dir == nullptr || runtime_dir[0] == '\0') && sdl().GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
    sdl().SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
}
#else
// Windows has neither ALSA nor Wayland to quieten.
void quiet_alsa() {}
void skip_unreachable_wayland() {}
#endif

}  // namespace

void quiet_library_messages() {
  sdl().LogSetAllPriority(SDL_LOG_PRIORITY_CRITICAL);
  quiet_alsa();
  skip_unreachable_wayland();
}

}  // namespace gb::host
