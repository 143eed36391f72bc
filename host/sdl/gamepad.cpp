// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/gamepad.h"
#include "host/sdl/sdl_library.h"

#include <algorithm>

namespace gb::host {

// Turns SDL controller events into key positions. A pad that is plugged in takes the first free
// slot of a fixed array, and its button and stick events are matched to that slot by instance id
// before they go on to the shared key logic under the slot's number. Pulling the pad out frees the
// slot in both places. If the controller subsystem does not start, the destructor has nothing to
// undo.
Gamepad::Gamepad() {
  available_ = sdl().InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Gamepad::~Gamepad() {
  if (!available_) return;
  // The pads are closed while the subsystem still runs, since quitting it first would leave their
  // handles stale.
  for (const Pad& pad : pads_) {
    if (pad.controller != nullptr) sdl().GameControllerClose(pad.controller);
  }
  sdl().QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::optional<KeyPosition> Gamepad::handle_event(const SDL_Event& event, std::int64_t now_ns) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added pad SDL gives a device index, while removal, button and axis events carry the
      // instance id. The two numbers must not be mixed.
      open(event.cdevice.which);
      return std::nullopt;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(event.cdevice.which);
      return std::nullopt;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const int slot = slot_of(event.cbutton.which); slot >= 0)
        return pad_button(slot, event.cbutton.button, event.cbutton.state == SDL_PRESSED, now_ns);
      return std::nullopt;
    case SDL_CONTROLLERAXISMOTION:
      if (const int slot = slot_of(event.caxis.which); slot >= 0)
        return stick_moved(slot, event.caxis.axis, event.caxis.value, now_ns);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

void Gamepad::open(int device_index) {
  const auto free = std::find_if(pads_.begin(), pads_.end(),
                                 [](const Pad& pad) { return pad.controller == nullptr; });
  // With every slot taken the new pad stays unopened, and a slot freed later does not fetch it:
  // only another added event opens a pad.
  if (free == pads_.end()) return;
  SDL_GameController* controller = sdl().GameControllerOpen(device_index);
  if (controller == nullptr) return;
  const SDL_JoystickID instance = sdl().JoystickInstanceID(sdl().GameControllerGetJoystick(controller));
  // Told twice of one pad, SDL hands out the same controller again.
  if (slot_of(instance) >= 0) {
    // SDL counts the opens of a controller, so this close gives back just the second one and the
    // slot that already holds the pad keeps a valid handle.
    sdl().GameControllerClose(controller);
    return;
  }
  *free = {controller, instance};
}

void Gamepad::close(SDL_JoystickID instance) {
  const int slot = slot_of(instance);
  if (slot < 0) return;
  sdl().GameControllerClose(pads_[slot].controller);
  pads_[slot] = {};
  // The slot number is reused by the next pad, so the key logic must hear that this one has gone.
  keys_.unplug(slot);
}

int Gamepad::slot_of(SDL_JoystickID instance) const {
  const auto pad = std::find_if(pads_.begin(), pads_.end(), [instance](const Pad& p) {
    // An empty slot has instance -1, which is also SDL's answer for a failed id lookup, so the
    // handle is tested as well.
    return p.controller != nullptr && p.instance == instance;
  });
  return pad == pads_.end() ? -1 : static_cast<int>(pad - pads_.begin());
}

std::optional<KeyPosition> Gamepad::pad_button(int slot, std::uint8_t button, bool pressed,
                                               std::int64_t now_ns) {
  const auto give = [&](PadButton b) { return keys_.button(slot, b, pressed, now_ns); };
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return give(PadButton::dpad_up);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return give(PadButton::dpad_down);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return give(PadButton::dpad_left);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return give(PadButton::dpad_right);
    case SDL_CONTROLLER_BUTTON_A: return give(PadButton::a);
    case SDL_CONTROLLER_BUTTON_START: return give(PadButton::start);
    case SDL_CONTROLLER_BUTTON_B: return give(PadButton::b);
    case SDL_CONTROLLER_BUTTON_BACK: return give(PadButton::back);
    default: return std::nullopt;
  }
}

std::optional<KeyPosition> Gamepad::stick_moved(int slot, std::uint8_t axis, int value,
                                                std::int64_t now_ns) {
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) return keys_.axis(slot, PadAxis::left_x, value, now_ns);
  if (axis == SDL_CONTROLLER_AXIS_LEFTY) return keys_.axis(slot, PadAxis::left_y, value, now_ns);
  // The right stick and the triggers give no keys.
  return std::nullopt;
}

}  // namespace gb::host
