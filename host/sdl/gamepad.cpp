// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/gamepad.h"

#include <algorithm>

namespace gb::host {

namespace {

constexpr std::array<KeyPosition, 4> arrow_keys = {usb::up, usb::down, usb::left, usb::right};

// Whether the stick holds the arrow toward this end of the axis, given
// whether it held it before.
bool stick_holds(int value_toward, bool was_held) {
  return value_toward > (was_held ? stick_release : stick_press);
}

}  // namespace

Gamepad::Gamepad() {
  available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Gamepad::~Gamepad() {
  if (!available_) return;
  for (SDL_GameController* pad : pads_) {
    if (pad != nullptr) SDL_GameControllerClose(pad);
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::optional<KeyPosition> Gamepad::handle_event(const SDL_Event& event, std::int64_t now_ns) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      open(event.cdevice.which);
      return std::nullopt;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(event.cdevice.which);
      return std::nullopt;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      return pad_button(event.cbutton.button, event.cbutton.state == SDL_PRESSED, now_ns);
    case SDL_CONTROLLERAXISMOTION:
      return stick_moved(event.caxis.axis, event.caxis.value, now_ns);
    default:
      return std::nullopt;
  }
}

void Gamepad::open(int device_index) {
  const auto free = std::find(pads_.begin(), pads_.end(), nullptr);
  if (free == pads_.end()) return;
  *free = SDL_GameControllerOpen(device_index);
}

// A pad pulled out lets go of everything it held, so that no arrow repeats
// on its own.
void Gamepad::close(SDL_JoystickID instance) {
  for (SDL_GameController*& pad : pads_) {
    if (pad != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == instance) {
      SDL_GameControllerClose(pad);
      pad = nullptr;
    }
  }
  pad_ = {};
  stick_ = {};
  repeating_ = -1;
}

std::optional<KeyPosition> Gamepad::pad_button(std::uint8_t button, bool pressed,
                                               std::int64_t now_ns) {
  const Held before = {held(up), held(down), held(left), held(right)};
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: pad_[up] = pressed; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: pad_[down] = pressed; break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: pad_[left] = pressed; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: pad_[right] = pressed; break;
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START:
      return pressed ? std::optional(usb::enter) : std::nullopt;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
      return pressed ? std::optional(usb::escape) : std::nullopt;
    default:
      return std::nullopt;
  }
  return arrows_changed(before, now_ns);
}

std::optional<KeyPosition> Gamepad::stick_moved(std::uint8_t axis, int value, std::int64_t now_ns) {
  const Held before = {held(up), held(down), held(left), held(right)};
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    stick_[left] = stick_holds(-value, stick_[left]);
    stick_[right] = stick_holds(value, stick_[right]);
  } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
    stick_[up] = stick_holds(-value, stick_[up]);
    stick_[down] = stick_holds(value, stick_[down]);
  } else {
    return std::nullopt;
  }
  return arrows_changed(before, now_ns);
}

// As on the PC keyboard, only the key pressed last repeats, and letting it go
// ends the repeat even while another is still held.
std::optional<KeyPosition> Gamepad::arrows_changed(const Held& before, std::int64_t now_ns) {
  std::optional<KeyPosition> pressed;
  for (int d = 0; d < directions; ++d) {
    if (before[d] && !held(d) && repeating_ == d) repeating_ = -1;
    if (!before[d] && held(d)) {
      pressed = arrow_keys[d];
      repeating_ = d;
      next_repeat_ns_ = now_ns + typematic_delay_ns;
    }
  }
  return pressed;
}

std::optional<KeyPosition> Gamepad::take_repeat(std::int64_t now_ns) {
  if (repeating_ < 0 || now_ns < next_repeat_ns_) return std::nullopt;
  next_repeat_ns_ += typematic_period_ns;
  return arrow_keys[repeating_];
}

std::optional<std::int64_t> Gamepad::next_repeat_ns() const {
  if (repeating_ < 0) return std::nullopt;
  return next_repeat_ns_;
}

}  // namespace gb::host
