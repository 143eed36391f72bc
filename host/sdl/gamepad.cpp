// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/gamepad.h"

#include <algorithm>

namespace gb::host {

namespace {

// Turns SDL controller events into arrow, Enter and Esc presses. handle_event updates one of eight
// pad slots; for the D-pad and the stick, the arrows held across all pads are then compared before
// and after the change, so an arrow already held elsewhere gives no second press. A new arrow also
// arms the repeat, which the caller polls through take_repeat on the same clock it passes to
// handle_event. The order here must match Direction, whose values index this array.
constexpr std::array<KeyPosition, 4> arrow_keys = {usb::up, usb::down, usb::left, usb::right};

// Whether the stick holds the arrow toward this end of the axis, given
// whether it held it before.
bool stick_holds(int value_toward, bool was_held) {
  // At 12,000 a held arrow stays held (above 10,000), but a free one is not pressed (not above
  // 16,000).
  return value_toward > (was_held ? stick_release : stick_press);
}

}  // namespace

Gamepad::Gamepad() {
  available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Gamepad::~Gamepad() {
  if (!available_) return;
  for (const Pad& pad : pads_) {
    if (pad.controller != nullptr) SDL_GameControllerClose(pad.controller);
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::optional<KeyPosition> Gamepad::handle_event(const SDL_Event& event, std::int64_t now_ns) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device SDL gives a device index here; for a removed one, and in button and
      // axis events, an instance id.
      open(event.cdevice.which);
      return std::nullopt;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(event.cdevice.which);
      return std::nullopt;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* pad = pad_of(event.cbutton.which))
        return pad_button(*pad, event.cbutton.button, event.cbutton.state == SDL_PRESSED, now_ns);
      return std::nullopt;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* pad = pad_of(event.caxis.which))
        return stick_moved(*pad, event.caxis.axis, event.caxis.value, now_ns);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

void Gamepad::open(int device_index) {
  const auto free = std::find_if(pads_.begin(), pads_.end(),
                                 [](const Pad& pad) { return pad.controller == nullptr; });
  // With all eight slots taken, a further pad is ignored.
  if (free == pads_.end()) return;
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (controller == nullptr) return;
  const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // Told twice of one pad, SDL hands out the same controller again.
  if (pad_of(instance) != nullptr) {
    // SDL counts the opens of a controller, so this undoes only the second one and the slot's
    // pointer stays valid.
    SDL_GameControllerClose(controller);
    return;
  }
  *free = {controller, instance, {}, {}};
}

// A pad pulled out lets go of what it held, and of nothing that another pad
// still holds.
void Gamepad::close(SDL_JoystickID instance) {
  Pad* pad = pad_of(instance);
  if (pad == nullptr) return;
  // Taken before the slot is cleared; otherwise arrows_changed could not see which arrows went,
  // and the repeat would run on.
  const Held before = held();
  SDL_GameControllerClose(pad->controller);
  *pad = {};
  arrows_changed(before, 0);  // a release presses nothing
}

Gamepad::Pad* Gamepad::pad_of(SDL_JoystickID instance) {
  const auto pad = std::find_if(pads_.begin(), pads_.end(), [instance](const Pad& p) {
    return p.controller != nullptr && p.instance == instance;
  });
  return pad == pads_.end() ? nullptr : &*pad;
}

Gamepad::Held Gamepad::held() const {
  Held any{};
  for (const Pad& pad : pads_) {
    for (int d = 0; d < directions; ++d) any[d] = any[d] || pad.dpad[d] || pad.stick[d];
  }
  return any;
}

std::optional<KeyPosition> Gamepad::pad_button(Pad& pad, std::uint8_t button, bool pressed,
                                               std::int64_t now_ns) {
  const Held before = held();
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: pad.dpad[up] = pressed; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: pad.dpad[down] = pressed; break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: pad.dpad[left] = pressed; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: pad.dpad[right] = pressed; break;
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START:
      // Returns past arrows_changed: these keys never repeat, and leave a running arrow repeat
      // alone.
      return pressed ? std::optional(usb::enter) : std::nullopt;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
      return pressed ? std::optional(usb::escape) : std::nullopt;
    default:
      return std::nullopt;
  }
  return arrows_changed(before, now_ns);
}

std::optional<KeyPosition> Gamepad::stick_moved(Pad& pad, std::uint8_t axis, int value,
                                                std::int64_t now_ns) {
  const Held before = held();
  Held& stick = pad.stick;
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    // Left and up are negative in SDL. As an int, -32768 negates without overflow. Both ends are
    // updated, so one event can swing from left to right.
    stick[left] = stick_holds(-value, stick[left]);
    stick[right] = stick_holds(value, stick[right]);
  } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
    stick[up] = stick_holds(-value, stick[up]);
    stick[down] = stick_holds(value, stick[down]);
  } else {
    return std::nullopt;
  }
  return arrows_changed(before, now_ns);
}

// As on the PC keyboard, only the key pressed last repeats, and letting it go
// ends the repeat even while another is still held.
std::optional<KeyPosition> Gamepad::arrows_changed(const Held& before, std::int64_t now_ns) {
  const Held after = held();
  std::optional<KeyPosition> pressed;
  for (int d = 0; d < directions; ++d) {
    // Comparing with d keeps a swing right in either direction: from right to left, left is armed
    // first and the release of right then leaves it alone.
    if (before[d] && !after[d] && repeating_ == d) repeating_ = -1;
    if (!before[d] && after[d]) {
      pressed = arrow_keys[d];
      repeating_ = d;
      next_repeat_ns_ = now_ns + typematic_delay_ns;
    }
  }
  return pressed;
}

std::optional<KeyPosition> Gamepad::take_repeat(std::int64_t now_ns) {
  if (repeating_ < 0 || now_ns < next_repeat_ns_) return std::nullopt;
  // Counts from the due time, not from now, so late polls lose nothing: pressed at 0 and polled at
  // 600 ms, it yields the repeats of 500 and about 592 ms, then nothing until about 683 ms.
  next_repeat_ns_ += typematic_period_ns;
  return arrow_keys[repeating_];
}

std::optional<std::int64_t> Gamepad::next_repeat_ns() const {
  // next_repeat_ns_ keeps its old value after a release, so only repeating_ tells whether it
  // counts.
  if (repeating_ < 0) return std::nullopt;
  return next_repeat_ns_;
}

}  // namespace gb::host
