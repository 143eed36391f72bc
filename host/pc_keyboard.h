// SPDX-License-Identifier: GPL-2.0-or-later
// The PC keyboard's character and scan codes (US layout, enhanced keyboard)
// of key presses, by physical key position.  Positions are USB HID usages of
// the keyboard page, which SDL scancodes and the browser's KeyboardEvent.code
// both name, so the window and the page share this one table.  Characters
// come from the layout, not from the window system's text input, so every key
// gives what it gives on the PC.
#pragma once

#include <cstdint>
#include <optional>

#include "console/ports/keys.h"

namespace gb::host {

// A physical key: its USB HID usage on the keyboard page (07h).
using KeyPosition = std::uint16_t;

namespace usb {
inline constexpr KeyPosition a = 0x04;  // a .. z follow in order
inline constexpr KeyPosition digit_1 = 0x1E;  // 1 .. 9, then 0
inline constexpr KeyPosition enter = 0x28;
inline constexpr KeyPosition escape = 0x29;
inline constexpr KeyPosition backspace = 0x2A;
inline constexpr KeyPosition tab = 0x2B;
inline constexpr KeyPosition space = 0x2C;
inline constexpr KeyPosition minus = 0x2D;
inline constexpr KeyPosition equals = 0x2E;
inline constexpr KeyPosition left_bracket = 0x2F;
inline constexpr KeyPosition right_bracket = 0x30;
inline constexpr KeyPosition backslash = 0x31;
inline constexpr KeyPosition semicolon = 0x33;
inline constexpr KeyPosition apostrophe = 0x34;
inline constexpr KeyPosition grave = 0x35;
inline constexpr KeyPosition comma = 0x36;
inline constexpr KeyPosition period = 0x37;
inline constexpr KeyPosition slash = 0x38;
inline constexpr KeyPosition f1 = 0x3A;  // F1 .. F10 follow in order
inline constexpr KeyPosition f11 = 0x44;
inline constexpr KeyPosition f12 = 0x45;
inline constexpr KeyPosition print_screen = 0x46;
inline constexpr KeyPosition pause = 0x48;
inline constexpr KeyPosition insert = 0x49;
inline constexpr KeyPosition home = 0x4A;
inline constexpr KeyPosition page_up = 0x4B;
inline constexpr KeyPosition delete_key = 0x4C;
inline constexpr KeyPosition end = 0x4D;
inline constexpr KeyPosition page_down = 0x4E;
inline constexpr KeyPosition right = 0x4F;
inline constexpr KeyPosition left = 0x50;
inline constexpr KeyPosition down = 0x51;
inline constexpr KeyPosition up = 0x52;
inline constexpr KeyPosition keypad_divide = 0x54;
inline constexpr KeyPosition keypad_multiply = 0x55;
inline constexpr KeyPosition keypad_minus = 0x56;
inline constexpr KeyPosition keypad_plus = 0x57;
inline constexpr KeyPosition keypad_enter = 0x58;
inline constexpr KeyPosition keypad_1 = 0x59;
inline constexpr KeyPosition keypad_2 = 0x5A;
inline constexpr KeyPosition keypad_3 = 0x5B;
inline constexpr KeyPosition keypad_4 = 0x5C;
inline constexpr KeyPosition keypad_5 = 0x5D;
inline constexpr KeyPosition keypad_6 = 0x5E;
inline constexpr KeyPosition keypad_7 = 0x5F;
inline constexpr KeyPosition keypad_8 = 0x60;
inline constexpr KeyPosition keypad_9 = 0x61;
inline constexpr KeyPosition keypad_0 = 0x62;
inline constexpr KeyPosition keypad_period = 0x63;
inline constexpr KeyPosition left_alt = 0xE2;
inline constexpr KeyPosition right_alt = 0xE6;
inline constexpr KeyPosition count = 0x100;  // positions beyond give no key event
}  // namespace usb

// The shift keys and locks that are down or on when a key is pressed.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;
  bool num_lock = false;
};

class PcKeyboard {
 public:
  // The key event of a key press (or of its repeat) with these modifiers;
  // nothing for keys that give none on the PC (Shift, Ctrl+1, a digit typed
  // with Alt on the keypad, ...).
  std::optional<ports::KeyEvent> key_down(KeyPosition key, KeyModifiers modifiers);
  // Letting go of Alt after digits on the keypad types the code they make.
  std::optional<ports::KeyEvent> key_up(KeyPosition key);

 private:
  int alt_code_ = -1;  // the code typed so far with Alt and the keypad; -1: none
};

}  // namespace gb::host
