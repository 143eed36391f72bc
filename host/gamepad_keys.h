// SPDX-License-Identifier: GPL-2.0-or-later
// Gamepads as the keys the game knows, whatever reports them (SDL in the
// window, the Gamepad API on the page): the D-pad and the left stick are the
// arrow keys, held ones repeating as a held PC key does; A and Start are
// Enter, B and Back are Esc.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "host/pc_keyboard.h"
#include "host/typematic.h"

namespace gb::host {

// The left stick's travel, of 32767, beyond which it presses an arrow, and
// within which a pressed arrow lets go again: the gap keeps a stick held near
// the edge from chattering.
inline constexpr int stick_press = 16'000;
inline constexpr int stick_release = 10'000;

// The buttons that give keys, in the layout of a common pad.
enum class PadButton { dpad_up, dpad_down, dpad_left, dpad_right, a, b, start, back };
enum class PadAxis { left_x, left_y };

class GamepadKeys {
 public:
  // Pads are told apart by a slot number, 0 to max_pads - 1.
  static constexpr int max_pads = 8;

  // The key pressed by this change at this time, or nothing; a slot out of
  // range gives nothing.
  std::optional<KeyPosition> button(int pad, PadButton button, bool pressed, std::int64_t now_ns);
  // value: -32767 (left, up) to 32767 (right, down).
  std::optional<KeyPosition> axis(int pad, PadAxis axis, int value, std::int64_t now_ns);
  // A pad pulled out lets go of what it held, and of nothing that another
  // pad still holds.
  void unplug(int pad);

  // The held arrow's repeat.
  Typematic& repeat() { return repeat_; }
  const Typematic& repeat() const { return repeat_; }

 private:
  enum Direction { up, down, left, right, directions };
  using Held = std::array<bool, directions>;

  // The arrows one pad's D-pad and stick hold.
  struct Pad {
    Held dpad{};
    Held stick{};
  };

  // An arrow is held while any pad's D-pad or stick holds it.
  Held held() const;
  // The arrows held after a change on one pad, given those held before it.
  std::optional<KeyPosition> arrows_changed(const Held& before, std::int64_t now_ns);

  std::array<Pad, max_pads> pads_{};
  Typematic repeat_;
};

}  // namespace gb::host
