// SPDX-License-Identifier: GPL-2.0-or-later
// A gamepad that exists only in SDL: every button and axis of SDL's
// controller layout, set with SDL_JoystickSetVirtualButton and ...Axis.
#pragma once

#include <SDL.h>

namespace gb::host {

// Its device index, or -1 with SDL's reason in SDL_GetError.
inline int attach_virtual_pad() {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "virtual pad";
  return SDL_JoystickAttachVirtualEx(&desc);
}

}  // namespace gb::host
