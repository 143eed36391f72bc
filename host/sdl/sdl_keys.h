// SPDX-License-Identifier: GPL-2.0-or-later
// SDL's key presses in the terms of the PC key table: SDL scancodes are the
// USB HID usages that the table is keyed by.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "host/pc_keyboard.h"

namespace gb::host {

static_assert(SDL_SCANCODE_A == usb::a && SDL_SCANCODE_RETURN == usb::enter &&
              SDL_SCANCODE_UP == usb::up && SDL_SCANCODE_KP_0 == usb::keypad_0 &&
              SDL_SCANCODE_RALT == usb::right_alt);

inline KeyPosition key_position(SDL_Scancode scancode) {
  return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? static_cast<KeyPosition>(scancode)
                                                       : usb::count;
}

inline KeyModifiers key_modifiers(std::uint16_t mod) {
  return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0,
          (mod & KMOD_CAPS) != 0, (mod & KMOD_NUM) != 0};
}

}  // namespace gb::host
