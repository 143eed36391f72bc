// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/key_map.h"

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

using Table = std::array<Row, SDL_NUM_SCANCODES>;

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
  for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = letter(letters[i], scans[i]);
}

// The digit row 1 .. 0: Alt gives 78h .. 81h; Ctrl+2 is 00h/03h, Ctrl+6 is
// RS (1Eh), the rest give nothing with Ctrl.
constexpr void add_digit_row(Table& t) {
  constexpr char digits[] = "1234567890";
  constexpr char shifted[] = "!@#$%^&*()";
  for (int i = 0; i < 10; ++i) {
    const auto scan = static_cast<std::uint8_t>(0x02 + i);
    const Code ctrl = i == 1 ? ext(0x03) : i == 5 ? code(0x1E, scan) : none;
    t[SDL_SCANCODE_1 + i] =
        typewriter(digits[i], shifted[i], scan, ctrl, ext(static_cast<std::uint8_t>(0x78 + i)));
  }
}

constexpr void add_typewriter_keys(Table& t) {
  t[SDL_SCANCODE_MINUS] = typewriter('-', '_', 0x0C, code(0x1F, 0x0C), ext(0x82));
  t[SDL_SCANCODE_EQUALS] = typewriter('=', '+', 0x0D, none, ext(0x83));
  t[SDL_SCANCODE_LEFTBRACKET] = typewriter('[', '{', 0x1A, code(0x1B, 0x1A), ext(0x1A));
  t[SDL_SCANCODE_RIGHTBRACKET] = typewriter(']', '}', 0x1B, code(0x1D, 0x1B), ext(0x1B));
  t[SDL_SCANCODE_SEMICOLON] = typewriter(';', ':', 0x27, none, ext(0x27));
  t[SDL_SCANCODE_APOSTROPHE] = typewriter('\'', '"', 0x28, none, ext(0x28));
  t[SDL_SCANCODE_GRAVE] = typewriter('`', '~', 0x29, none, ext(0x29));
  t[SDL_SCANCODE_BACKSLASH] = typewriter('\\', '|', 0x2B, code(0x1C, 0x2B), ext(0x2B));
  t[SDL_SCANCODE_COMMA] = typewriter(',', '<', 0x33, none, ext(0x33));
  t[SDL_SCANCODE_PERIOD] = typewriter('.', '>', 0x34, none, ext(0x34));
  t[SDL_SCANCODE_SLASH] = typewriter('/', '?', 0x35, none, ext(0x35));
  t[SDL_SCANCODE_SPACE] = typewriter(' ', ' ', 0x39, code(0x20, 0x39), code(0x20, 0x39));
  t[SDL_SCANCODE_ESCAPE] = ordinary(code(0x1B, 0x01), code(0x1B, 0x01), code(0x1B, 0x01), ext(0x01));
  t[SDL_SCANCODE_BACKSPACE] =
      ordinary(code(0x08, 0x0E), code(0x08, 0x0E), code(0x7F, 0x0E), ext(0x0E));
  t[SDL_SCANCODE_TAB] = ordinary(code(0x09, 0x0F), ext(0x0F), ext(0x94), ext(0xA5));
  t[SDL_SCANCODE_RETURN] = ordinary(code(0x0D, 0x1C), code(0x0D, 0x1C), code(0x0A, 0x1C), ext(0x1C));
}

constexpr void add_function_keys(Table& t) {
  for (int i = 0; i < 10; ++i) {
    const auto n = static_cast<std::uint8_t>(i);
    t[SDL_SCANCODE_F1 + i] = function_key(0x3B + n, 0x54 + n, 0x5E + n, 0x68 + n);
  }
  t[SDL_SCANCODE_F11] = function_key(0x85, 0x87, 0x89, 0x8B);
  t[SDL_SCANCODE_F12] = function_key(0x86, 0x88, 0x8A, 0x8C);
}

constexpr void add_cursor_keys(Table& t) {
  t[SDL_SCANCODE_INSERT] = grey_key(0x52, 0x92, 0xA2);
  t[SDL_SCANCODE_HOME] = grey_key(0x47, 0x77, 0x97);
  t[SDL_SCANCODE_PAGEUP] = grey_key(0x49, 0x84, 0x99);
  t[SDL_SCANCODE_DELETE] = grey_key(0x53, 0x93, 0xA3);
  t[SDL_SCANCODE_END] = grey_key(0x4F, 0x75, 0x9F);
  t[SDL_SCANCODE_PAGEDOWN] = grey_key(0x51, 0x76, 0xA1);
  t[SDL_SCANCODE_UP] = grey_key(0x48, 0x8D, 0x98);
  t[SDL_SCANCODE_LEFT] = grey_key(0x4B, 0x73, 0x9B);
  t[SDL_SCANCODE_DOWN] = grey_key(0x50, 0x91, 0xA0);
  t[SDL_SCANCODE_RIGHT] = grey_key(0x4D, 0x74, 0x9D);
  // Print Screen gives a key event only with Ctrl.
  t[SDL_SCANCODE_PRINTSCREEN] = ordinary(none, none, ext(0x72), none);
  // Ctrl-Break: the event with both codes 0.
  t[SDL_SCANCODE_PAUSE] = ordinary(none, none, code(0, 0), none);
}

constexpr void add_keypad(Table& t) {
  t[SDL_SCANCODE_KP_7] = keypad(7, '7', 0x47, 0x77);
  t[SDL_SCANCODE_KP_8] = keypad(8, '8', 0x48, 0x8D);
  t[SDL_SCANCODE_KP_9] = keypad(9, '9', 0x49, 0x84);
  t[SDL_SCANCODE_KP_4] = keypad(4, '4', 0x4B, 0x73);
  t[SDL_SCANCODE_KP_5] = keypad(5, '5', 0x4C, 0x8F);
  t[SDL_SCANCODE_KP_6] = keypad(6, '6', 0x4D, 0x74);
  t[SDL_SCANCODE_KP_1] = keypad(1, '1', 0x4F, 0x75);
  t[SDL_SCANCODE_KP_2] = keypad(2, '2', 0x50, 0x91);
  t[SDL_SCANCODE_KP_3] = keypad(3, '3', 0x51, 0x76);
  t[SDL_SCANCODE_KP_0] = keypad(0, '0', 0x52, 0x92);
  t[SDL_SCANCODE_KP_PERIOD] = keypad(-1, '.', 0x53, 0x93);
  t[SDL_SCANCODE_KP_MULTIPLY] = ordinary(code('*', 0x37), code('*', 0x37), ext(0x96), ext(0x37));
  t[SDL_SCANCODE_KP_MINUS] = ordinary(code('-', 0x4A), code('-', 0x4A), ext(0x8E), ext(0x4A));
  t[SDL_SCANCODE_KP_PLUS] = ordinary(code('+', 0x4E), code('+', 0x4E), ext(0x90), ext(0x4E));
  // The enhanced keypad's Enter and slash carry E0h as their scan code.
  t[SDL_SCANCODE_KP_ENTER] = ordinary(code(0x0D, 0xE0), code(0x0D, 0xE0), code(0x0A, 0xE0), ext(0xA6));
  t[SDL_SCANCODE_KP_DIVIDE] = ordinary(code('/', 0xE0), code('/', 0xE0), ext(0x95), ext(0xA4));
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

Code pick(const Row& row, std::uint16_t modifiers) {
  if ((modifiers & KMOD_ALT) != 0) return row.alt;
  if ((modifiers & KMOD_CTRL) != 0) return row.ctrl;
  bool shifted = (modifiers & KMOD_SHIFT) != 0;
  if (row.lock == Lock::caps && (modifiers & KMOD_CAPS) != 0) shifted = !shifted;
  if (row.lock == Lock::num && (modifiers & KMOD_NUM) != 0) shifted = !shifted;
  return shifted ? row.shift : row.normal;
}

bool is_alt(SDL_Scancode scancode) {
  return scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT;
}

}  // namespace

std::optional<KeyEvent> KeyMap::key_down(SDL_Scancode scancode, std::uint16_t modifiers) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return std::nullopt;
  const Row& row = table[scancode];
  const bool alt_only = (modifiers & KMOD_ALT) != 0 && (modifiers & KMOD_CTRL) == 0;
  if (row.keypad_digit >= 0 && alt_only) {
    alt_code_ = ((alt_code_ < 0 ? 0 : alt_code_) * 10 + row.keypad_digit) % 256;
    return std::nullopt;
  }
  const Code c = pick(row, modifiers);
  if (c == none) return std::nullopt;
  return KeyEvent{static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c & 0xFF)};
}

std::optional<KeyEvent> KeyMap::key_up(SDL_Scancode scancode) {
  if (!is_alt(scancode) || alt_code_ < 0) return std::nullopt;
  const int typed = alt_code_;
  alt_code_ = -1;
  // Code 0 cannot be typed this way.
  if (typed == 0) return std::nullopt;
  return KeyEvent{static_cast<std::uint8_t>(typed), 0};
}

}  // namespace gb::host
