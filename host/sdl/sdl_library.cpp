// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_library.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <stdexcept>
#include <string>
#include <type_traits>

namespace gb::host {

namespace {

#ifdef _WIN32
// Fills a table of SDL function pointers from one macro list, once, on the first use. Where SDL is
// linked in, the addresses are taken directly; elsewhere each name is looked up in the library
// opened at run time, and a single missing one fails the whole load.
SdlFunctions load() {
  SdlFunctions functions;
#define GB_SDL_LINKED(name) functions.name = &::SDL_##name;
  GB_SDL_FUNCTIONS(GB_SDL_LINKED)
#undef GB_SDL_LINKED
  return functions;
}
#else
// The name the SDL2 runtime package installs, whatever the version.
constexpr const char* library_name = "libSDL2-2.0.so.0";

SdlFunctions load() {
  // Never closed: SDL's threads and handlers live until the process ends.
  void* library = ::dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // Reading dlerror clears it, so the text is fetched once and kept.
    const char* why = ::dlerror();
    throw std::runtime_error(std::string("the window needs SDL2: ") + (why != nullptr ? why : library_name));
  }
  SdlFunctions functions;
  const auto find = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
    if (function == nullptr)
      throw std::runtime_error(std::string("the window needs a later SDL2: ") + library_name + " has no " + name);
  };
#define GB_SDL_FIND(name) find(functions.name, "SDL_" #name);
  GB_SDL_FUNCTIONS(GB_SDL_FIND)
#undef GB_SDL_FIND
  return functions;
}
#endif

}  // namespace

const SdlFunctions& sdl() {
  // If load throws, the static stays uninitialised and the next call tries again.
  static const SdlFunctions functions = load();
  return functions;
}

}  // namespace gb::host
