// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/key_codes.h"

#include <charconv>

namespace gb::host {

namespace {

// Turns a browser key name into a key position, by arithmetic for lettered and numbered names and
// by a linear search of a table for the rest. key_position() tries the patterns first; a name that
// fits none of them, such as "NumpadEnter", falls through to the table, and one that is not there
// either, such as "F13", ends as usb::count.
struct NamedPosition {
  std::string_view code;
  KeyPosition position;
};

// The keys whose names follow no numbered pattern.
constexpr NamedPosition named_positions[] = {
    {"Enter", usb::enter},
    {"Escape", usb::escape},
    {"Backspace", usb::backspace},
    {"Tab", usb::tab},
    {"Space", usb::space},
    {"Minus", usb::minus},
    {"Equal", usb::equals},
    {"BracketLeft", usb::left_bracket},
    {"BracketRight", usb::right_bracket},
    {"Backslash", usb::backslash},
    {"Semicolon", usb::semicolon},
    {"Quote", usb::apostrophe},
    {"Backquote", usb::grave},
    {"Comma", usb::comma},
    {"Period", usb::period},
    {"Slash", usb::slash},
    {"CapsLock", 0x39},
    {"PrintScreen", usb::print_screen},
    {"ScrollLock", 0x47},
    {"Pause", usb::pause},
    {"Insert", usb::insert},
    {"Home", usb::home},
    {"PageUp", usb::page_up},
    {"Delete", usb::delete_key},
    {"End", usb::end},
    {"PageDown", usb::page_down},
    {"ArrowRight", usb::right},
    {"ArrowLeft", usb::left},
    {"ArrowDown", usb::down},
    {"ArrowUp", usb::up},
    {"NumLock", 0x53},
    {"NumpadDivide", usb::keypad_divide},
    {"NumpadMultiply", usb::keypad_multiply},
    {"NumpadSubtract", usb::keypad_minus},
    {"NumpadAdd", usb::keypad_plus},
    {"NumpadEnter", usb::keypad_enter},
    {"NumpadDecimal", usb::keypad_period},
    {"IntlBackslash", 0x64},
    {"ControlLeft", 0xE0},
    {"ShiftLeft", 0xE1},
    {"AltLeft", usb::left_alt},
    {"MetaLeft", 0xE3},
    {"ControlRight", 0xE4},
    {"ShiftRight", 0xE5},
    {"AltRight", usb::right_alt},
    {"MetaRight", 0xE7},
};

// The number after a prefix ("Digit7", "F11", "Numpad0"), or -1.
int numbered(std::string_view code, std::string_view prefix) {
  // A bare prefix carries no number, so it is turned away before the parse.
  if (!code.starts_with(prefix) || code.size() == prefix.size()) return -1;
  const std::string_view digits = code.substr(prefix.size());
  int n = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // from_chars stops at the first character that is no digit, so the end check rejects a name like
  // "F1x"; the error check rejects a rest without digits, as in "NumpadEnter", and a number too
  // large for int.
  return error == std::errc{} && end == digits.data() + digits.size() ? n : -1;
}

// Right only where the positions follow on from first without a gap.
KeyPosition offset(KeyPosition first, int n) { return static_cast<KeyPosition>(first + n); }

}  // namespace

KeyPosition key_position(std::string_view code) {
  // The length is tested first, so that code[3] exists. "KeyC" gives usb::a + 2.
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return offset(usb::a, code[3] - 'A');
  // Digits and keypad digits run 1 .. 9, then 0.
  if (const int n = numbered(code, "Digit"); n >= 0 && n <= 9)
    return offset(usb::digit_1, (n + 9) % 10);
  // (n + 9) % 10 takes 1 to 0, 9 to 8 and 0 to 9, the last place of the run.
  if (const int n = numbered(code, "Numpad"); n >= 0 && n <= 9)
    return offset(usb::keypad_1, (n + 9) % 10);
  if (const int n = numbered(code, "F"); n >= 1 && n <= 10) return offset(usb::f1, n - 1);
  // F11 and F12 count from a base of their own: "F12" is usb::f11 + 1.
  if (const int n = numbered(code, "F"); n == 11 || n == 12) return offset(usb::f11, n - 11);
  // The match is exact, upper and lower case included.
  for (const NamedPosition& named : named_positions)
    if (named.code == code) return named.position;
  return usb::count;
}

}  // namespace gb::host
