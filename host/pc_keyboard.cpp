// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/pc_keyboard.h"

#include <array>

namespace gb::host {

namespace {

// A key event packed as character << 8 | scan; `none` for a key state that
// gives no key event.
using Code = std::uint16_t;
constexpr Code none = 0xFFFF;
constexpr Code code(std::uint8_t character, std::uint8_t scan) {
  return static_cast<Code>(character << 8 | scan);
}
constexpr Code ext(std::uint8_t scan) { return code(0x00, scan); }
constexpr Code grey(std::uint8_t scan) { return code(0xE0, scan); }

// Which lock turns the unshifted and the shifted code of a key round.
enum class Lock : std::uint8_t { none, caps, num };

// What one physical key gives in each shift state.  Alt wins over Ctrl, and
// Ctrl over Shift, as on the PC.
struct Row {
  Code normal = none;
  Code shift = none;
  Code ctrl = none;
  Code alt = none;
  Lock lock = Lock::none;
  std::int8_t keypad_digit = -1;  // typed with Alt to make a code
};

using Table = std::array<Row, usb::count>;

constexpr Row ordinary(Code normal, Code shift, Code ctrl, Code alt) {
  return {normal, shift, ctrl, alt, Lock::none, -1};
}

// A letter: Caps Lock swaps its cases, Ctrl gives its place in the alphabet.
constexpr Row letter(char lower, std::uint8_t scan) {
  const auto c = static_cast<std::uint8_t>(lower);
  return {code(c, scan), code(static_cast<std::uint8_t>(c - 0x20), scan),
          code(static_cast<std::uint8_t>(c - 'a' + 1), scan), ext(scan), Lock::caps, -1};
}

// A character key of the typewriter block; ctrl may be none.
constexpr Row typewriter(char normal, char shifted, std::uint8_t scan, Code ctrl, Code alt) {
  return ordinary(code(static_cast<std::uint8_t>(normal), scan),
                  code(static_cast<std::uint8_t>(shifted), scan), ctrl, alt);
}

// A key of the keypad's digit block: the cursor key without Num Lock, the
// digit with it (Shift turns that round), the cursor key's Ctrl code.
constexpr Row keypad(std::int8_t digit, char character, std::uint8_t scan, std::uint8_t ctrl_scan) {
  return {ext(scan), code(static_cast<std::uint8_t>(character), scan), ext(ctrl_scan), none,
          Lock::num, digit};
}

// A key of the grey cursor block: marked E0h, apart from its Alt codes.
constexpr Row grey_key(std::uint8_t scan, std::uint8_t ctrl_scan, std::uint8_t alt_scan) {
  return ordinary(grey(scan), grey(scan), grey(ctrl_scan), ext(alt_scan));
}

constexpr Row function_key(std::uint8_t normal, std::uint8_t shift, std::uint8_t ctrl,
                           std::uint8_t alt) {
  return ordinary(ext(normal), ext(shift), ext(ctrl), ext(alt));
}

constexpr void add_letters(Table& t) {
  constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz";
  constexpr std::uint8_t scans[] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 26; ++i) t[usb::a + i] = letter(letters[i], scans[i]);
}

// The digit row 1 .. 0: Alt gives 78h .. 81h; Ctrl+2 is 00h/03h, Ctrl+6 is
// RS (1Eh), the rest give nothing with Ctrl.
constexpr void add_digit_row(Table& t) {
  constexpr char digits[] = "1234567890";
  constexpr char shifted[] = "!@#$%^&*()";
  for (int i = 0; i < 10; ++i) {
    const auto scan = static_cast<std::uint8_t>(0x02 + i);
    const Code ctrl = i == 1 ? ext(0x03) : i == 5 ? code(0x1E, scan) : none;
    t[usb::digit_1 + i] =
        typewriter(digits[i], shifted[i], scan, ctrl, ext(static_cast<std::uint8_t>(0x78 + i)));
  }
}

constexpr void add_typewriter_keys(Table& t) {
  t[usb::minus] = typewriter('-', '_', 0x0C, code(0x1F, 0x0C), ext(0x82));
  t[usb::equals] = typewriter('=', '+', 0x0D, none, ext(0x83));
  t[usb::left_bracket] = typewriter('[', '{', 0x1A, code(0x1B, 0x1A), ext(0x1A));
  t[usb::right_bracket] = typewriter(']', '}', 0x1B, code(0x1D, 0x1B), ext(0x1B));
  t[usb::semicolon] = typewriter(';', ':', 0x27, none, ext(0x27));
  t[usb::apostrophe] = typewriter('\'', '"', 0x28, none, ext(0x28));
  t[usb::grave] = typewriter('`', '~', 0x29, none, ext(0x29));
  t[usb::backslash] = typewriter('\\', '|', 0x2B, code(0x1C, 0x2B), ext(0x2B));
  t[usb::comma] = typewriter(',', '<', 0x33, none, ext(0x33));
  t[usb::period] = typewriter('.', '>', 0x34, none, ext(0x34));
  t[usb::slash] = typewriter('/', '?', 0x35, none, ext(0x35));
  t[usb::space] = typewriter(' ', ' ', 0x39, code(0x20, 0x39), code(0x20, 0x39));
  t[usb::escape] = ordinary(code(0x1B, 0x01), code(0x1B, 0x01), code(0x1B, 0x01), ext(0x01));
  t[usb::backspace] =
      ordinary(code(0x08, 0x0E), code(0x08, 0x0E), code(0x7F, 0x0E), ext(0x0E));
  t[usb::tab] = ordinary(code(0x09, 0x0F), ext(0x0F), ext(0x94), ext(0xA5));
  t[usb::enter] = ordinary(code(0x0D, 0x1C), code(0x0D, 0x1C), code(0x0A, 0x1C), ext(0x1C));
}

constexpr void add_function_keys(Table& t) {
  for (int i = 0; i < 10; ++i) {
    const auto n = static_cast<std::uint8_t>(i);
    t[usb::f1 + i] = function_key(0x3B + n, 0x54 + n, 0x5E + n, 0x68 + n);
  }
  t[usb::f11] = function_key(0x85, 0x87, 0x89, 0x8B);
  t[usb::f12] = function_key(0x86, 0x88, 0x8A, 0x8C);
}

constexpr void add_cursor_keys(Table& t) {
  t[usb::insert] = grey_key(0x52, 0x92, 0xA2);
  t[usb::home] = grey_key(0x47, 0x77, 0x97);
  t[usb::page_up] = grey_key(0x49, 0x84, 0x99);
  t[usb::delete_key] = grey_key(0x53, 0x93, 0xA3);
  t[usb::end] = grey_key(0x4F, 0x75, 0x9F);
  t[usb::page_down] = grey_key(0x51, 0x76, 0xA1);
  t[usb::up] = grey_key(0x48, 0x8D, 0x98);
  t[usb::left] = grey_key(0x4B, 0x73, 0x9B);
  t[usb::down] = grey_key(0x50, 0x91, 0xA0);
  t[usb::right] = grey_key(0x4D, 0x74, 0x9D);
  // Print Screen gives a key event only with Ctrl.
  t[usb::print_screen] = ordinary(none, none, ext(0x72), none);
  // Ctrl-Break: the event with both codes 0.
  t[usb::pause] = ordinary(none, none, code(0, 0), none);
}

constexpr void add_keypad(Table& t) {
  t[usb::keypad_7] = keypad(7, '7', 0x47, 0x77);
  t[usb::keypad_8] = keypad(8, '8', 0x48, 0x8D);
  t[usb::keypad_9] = keypad(9, '9', 0x49, 0x84);
  t[usb::keypad_4] = keypad(4, '4', 0x4B, 0x73);
  t[usb::keypad_5] = keypad(5, '5', 0x4C, 0x8F);
  t[usb::keypad_6] = keypad(6, '6', 0x4D, 0x74);
  t[usb::keypad_1] = keypad(1, '1', 0x4F, 0x75);
  t[usb::keypad_2] = keypad(2, '2', 0x50, 0x91);
  t[usb::keypad_3] = keypad(3, '3', 0x51, 0x76);
  t[usb::keypad_0] = keypad(0, '0', 0x52, 0x92);
  t[usb::keypad_period] = keypad(-1, '.', 0x53, 0x93);
  t[usb::keypad_multiply] = ordinary(code('*', 0x37), code('*', 0x37), ext(0x96), ext(0x37));
  t[usb::keypad_minus] = ordinary(code('-', 0x4A), code('-', 0x4A), ext(0x8E), ext(0x4A));
  t[usb::keypad_plus] = ordinary(code('+', 0x4E), code('+', 0x4E), ext(0x90), ext(0x4E));
  // The enhanced keypad's Enter and slash carry E0h as their scan code.
  t[usb::keypad_enter] = ordinary(code(0x0D, 0xE0), code(0x0D, 0xE0), code(0x0A, 0xE0), ext(0xA6));
  t[usb::keypad_divide] = ordinary(code('/', 0xE0), code('/', 0xE0), ext(0x95), ext(0xA4));
}

constexpr Table make_table() {
  Table t{};
  add_letters(t);
  add_digit_row(t);
  add_typewriter_keys(t);
  add_function_keys(t);
  add_cursor_keys(t);
  add_keypad(t);
  return t;
}

constexpr Table table = make_table();

Code pick(const Row& row, KeyModifiers modifiers) {
  if (modifiers.alt) return row.alt;
  if (modifiers.ctrl) return row.ctrl;
  bool shifted = modifiers.shift;
  if (row.lock == Lock::caps && modifiers.caps_lock) shifted = !shifted;
  if (row.lock == Lock::num && modifiers.num_lock) shifted = !shifted;
  return shifted ? row.shift : row.normal;
}

bool is_alt(KeyPosition key) { return key == usb::left_alt || key == usb::right_alt; }

}  // namespace

std::optional<ports::KeyEvent> PcKeyboard::key_down(KeyPosition key, KeyModifiers modifiers) {
  if (key >= usb::count) return std::nullopt;
  const Row& row = table[key];
  const bool alt_only = modifiers.alt && !modifiers.ctrl;
  if (row.keypad_digit >= 0 && alt_only) {
    alt_code_ = ((alt_code_ < 0 ? 0 : alt_code_) * 10 + row.keypad_digit) % 256;
    return std::nullopt;
  }
  const Code c = pick(row, modifiers);
  if (c == none) return std::nullopt;
  return ports::KeyEvent{static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c & 0xFF)};
}

std::optional<ports::KeyEvent> PcKeyboard::key_up(KeyPosition key) {
  if (!is_alt(key) || alt_code_ < 0) return std::nullopt;
  const int typed = alt_code_;
  alt_code_ = -1;
  // Code 0 cannot be typed this way.
  if (typed == 0) return std::nullopt;
  return ports::KeyEvent{static_cast<std::uint8_t>(typed), 0};
}

}  // namespace gb::host
