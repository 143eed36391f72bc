// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/keyboard.h"

#include "console/process.h"

namespace gb::console {

namespace {

// What the keyboard delivers after Ctrl-Break: no key of its own.
constexpr bool is_break(ports::KeyEvent event) { return event.character == 0 && event.scan == 0; }

// The enhanced keyboard marks its grey keys with E0h (and F0h) in place of 0,
// so the grey and the keypad arrows are the same key to the game.
constexpr bool is_extended(ports::KeyEvent event) {
  return event.character == 0 || event.character == 0xE0 || event.character == 0xF0;
}

// Code 253 never reaches the game, as on the PC.
constexpr std::uint8_t swallowed_character = 0xFD;

// The extended keys that have a KeyString: arrows, the editing keys, the
// function keys in every shift state, Alt with a letter or digit-row key,
// Shift+Tab, Ctrl+2 and Ctrl with the editing keys.  Any other extended key
// (Alt+Enter among them) is taken from the buffer and gives the empty string,
// as on the PC: the key is gone and the pass sees none.
constexpr bool has_key_string(std::uint8_t scan) {
  return scan == 0x03 || (scan >= 0x0F && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) ||
         (scan >= 0x2C && scan <= 0x32) || (scan >= 0x3B && scan <= 0x44) ||
         (scan >= 0x47 && scan <= 0x49) || scan == 0x4B || scan == 0x4D ||
         (scan >= 0x4F && scan <= 0x8C);
}

KeyString translate(ports::KeyEvent event) {
  if (!is_extended(event)) {
    if (event.character == swallowed_character) return {};
    return KeyString::character(event.character);
  }
  if (has_key_string(event.scan)) return KeyString::extended(event.scan);
  return {};
}

}  // namespace

KeyString KeyString::chr(std::int16_t code) {
  if (code < 0 || code > 255) raise_error(ErrorCode::illegal_function_call);
  return character(static_cast<std::uint8_t>(code));
}

Keyboard::Keyboard(ports::KeySource& source) : source_(source) {}

KeyString Keyboard::poll_key() {
  ports::KeyEvent event;
  source_.poll_begins();
  while (source_.take_key(event)) {
    if (!is_break(event)) return translate(event);
  }
  return {};
}

}  // namespace gb::console
