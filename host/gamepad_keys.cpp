// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/gamepad_keys.h"

namespace gb::host {

namespace {

// Indexed by the same `d` as a `Held` array, so this order must match the values of `Direction`.
constexpr std::array<KeyPosition, 4> arrow_keys = {usb::up, usb::down, usb::left, usb::right};

// Whether the stick holds the arrow toward this end of the axis, given
// whether it held it before.
bool stick_holds(int value_toward, bool was_held) {
  // An arrow already held is tested against `stick_release`, a new one against `stick_press`; both
  // comparisons are strict, so a value equal to the threshold does not hold.
  return value_toward > (was_held ? stick_release : stick_press);
}

bool in_range(int pad) { return pad >= 0 && pad < GamepadKeys::max_pads; }

}  // namespace

std::optional<KeyPosition> GamepadKeys::button(int pad, PadButton button, bool pressed,
                                               std::int64_t now_ns) {
  if (!in_range(pad)) return std::nullopt;
  // Taken before the write below, since `arrows_changed` finds presses and releases by comparing
  // this copy with the new state.
  const Held before = held();
  Held& dpad = pads_[pad].dpad;
  switch (button) {
    case PadButton::dpad_up: dpad[up] = pressed; break;
    case PadButton::dpad_down: dpad[down] = pressed; break;
    case PadButton::dpad_left: dpad[left] = pressed; break;
    case PadButton::dpad_right: dpad[right] = pressed; break;
    case PadButton::a:
    case PadButton::start:
      // Enter and escape return directly and never reach `repeat_`; their release yields nothing.
      return pressed ? std::optional(usb::enter) : std::nullopt;
    case PadButton::b:
    case PadButton::back:
      return pressed ? std::optional(usb::escape) : std::nullopt;
  }
  return arrows_changed(before, now_ns);
}

std::optional<KeyPosition> GamepadKeys::axis(int pad, PadAxis axis, int value, std::int64_t now_ns) {
  if (!in_range(pad)) return std::nullopt;
  const Held before = held();
  Held& stick = pads_[pad].stick;
  const bool across = axis == PadAxis::left_x;
  const Direction low = across ? left : up;
  const Direction high = across ? right : down;
  // Both ends are updated from one value: -20000 counts as 20000 toward `low` and -20000 toward
  // `high`, so a swing across releases one arrow and presses the other.
  stick[low] = stick_holds(-value, stick[low]);
  stick[high] = stick_holds(value, stick[high]);
  return arrows_changed(before, now_ns);
}

void GamepadKeys::unplug(int pad) {
  if (!in_range(pad)) return;
  const Held before = held();
  pads_[pad] = {};
  arrows_changed(before, 0);  // a release presses nothing
}

GamepadKeys::Held GamepadKeys::held() const {
  Held any{};
  for (const Pad& pad : pads_) {
    // An arrow held by several pads, or by dpad and stick together, stays held until the last lets
    // go.
    for (int d = 0; d < directions; ++d) any[d] = any[d] || pad.dpad[d] || pad.stick[d];
  }
  return any;
}

std::optional<KeyPosition> GamepadKeys::arrows_changed(const Held& before, std::int64_t now_ns) {
  const Held after = held();
  std::optional<KeyPosition> pressed;
  for (int d = 0; d < directions; ++d) {
    // A swing from right to left reports left pressed (d = 2) before right released (d = 3), so
    // the release names its key.
    if (before[d] && !after[d]) repeat_.released(arrow_keys[d]);
    if (!before[d] && after[d]) {
      pressed = arrow_keys[d];
      repeat_.pressed(arrow_keys[d], now_ns);
    }
  }
  return pressed;
}

}  // namespace gb::host
