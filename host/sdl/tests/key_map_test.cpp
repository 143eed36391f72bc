// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <optional>

#include "host/sdl/sdl_keys.h"

namespace gb::host {
namespace {

// Checks the character and scan code that PcKeyboard gives for SDL key presses. Scancodes and
// modifier masks pass through key_position and key_modifiers first, so those conversions are under
// test as well. A table covers single presses, each on a fresh keyboard, and the tests after it
// cover Alt with keypad digits, where key_down gathers a number and key_up of Alt delivers it.
// That number is state kept between calls, so the order of calls within those tests matters.
struct Press {
  const char* what;
  SDL_Scancode scancode;
  std::uint16_t modifiers;
  std::optional<ports::KeyEvent> expected;
};

// Returns an optional so that table rows can hold either a key or nothing in the same field.
std::optional<ports::KeyEvent> gives(std::uint8_t character, std::uint8_t scan) {
  return ports::KeyEvent{character, scan};
}
// Differs from gives(0, 0), which is a real event with both codes zero, as the ctrl_break row
// expects.
constexpr std::nullopt_t nothing = std::nullopt;

class OnePress : public testing::TestWithParam<Press> {};

TEST_P(OnePress, GivesThePcCodes) {
  PcKeyboard map;
  // Modifiers come only from the mask: the shift_a row never sends a press of the Shift key
  // itself.
  const std::optional<ports::KeyEvent> got = map.key_down(key_position(GetParam().scancode), key_modifiers(GetParam().modifiers));
  // Presence is compared first and ends the test on a mismatch, so that expected can be
  // dereferenced below whenever got holds a value.
  ASSERT_EQ(got.has_value(), GetParam().expected.has_value());
  if (got) {
    EXPECT_EQ(got->character, GetParam().expected->character);
    EXPECT_EQ(got->scan, GetParam().expected->scan);
  }
}

// Several rows pin how modifiers combine. Caps Lock and Shift cancel out on letters, so both
// together give 'a', and Caps Lock leaves digits alone. Num Lock and Shift cancel out likewise on
// the keypad: either alone makes keypad 8 type '8', both together give the arrow's codes. Ctrl
// turns a letter into its place in the alphabet, so Z gives 26, even with Shift held. The last row
// uses SDL_NUM_SCANCODES, one past the valid scancodes, to check that the lookup respects its
// bounds. Each row's first field becomes the test's name, so it must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, OnePress,
    testing::Values(
        Press{"a", SDL_SCANCODE_A, KMOD_NONE, gives('a', 0x1E)},
        Press{"shift_a", SDL_SCANCODE_A, KMOD_LSHIFT, gives('A', 0x1E)},
        Press{"caps_a", SDL_SCANCODE_A, KMOD_CAPS, gives('A', 0x1E)},
        Press{"caps_shift_a", SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, gives('a', 0x1E)},
        Press{"caps_leaves_digits", SDL_SCANCODE_1, KMOD_CAPS, gives('1', 0x02)},
        Press{"k_is_not_an_arrow", SDL_SCANCODE_K, KMOD_LSHIFT, gives('K', 0x25)},
        Press{"z", SDL_SCANCODE_Z, KMOD_NONE, gives('z', 0x2C)},
        Press{"ctrl_a", SDL_SCANCODE_A, KMOD_LCTRL, gives(1, 0x1E)},
        Press{"ctrl_c", SDL_SCANCODE_C, KMOD_RCTRL, gives(3, 0x2E)},
        Press{"ctrl_z", SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_LSHIFT, gives(26, 0x2C)},
        Press{"alt_q", SDL_SCANCODE_Q, KMOD_LALT, gives(0, 0x10)},
        Press{"alt_m", SDL_SCANCODE_M, KMOD_RALT, gives(0, 0x32)},
        Press{"shift_1", SDL_SCANCODE_1, KMOD_LSHIFT, gives('!', 0x02)},
        Press{"shift_2", SDL_SCANCODE_2, KMOD_LSHIFT, gives('@', 0x03)},
        Press{"shift_6", SDL_SCANCODE_6, KMOD_LSHIFT, gives('^', 0x07)},
        Press{"shift_0", SDL_SCANCODE_0, KMOD_RSHIFT, gives(')', 0x0B)},
        Press{"ctrl_2", SDL_SCANCODE_2, KMOD_LCTRL, gives(0, 0x03)},
        Press{"ctrl_1_nothing", SDL_SCANCODE_1, KMOD_LCTRL, nothing},
        Press{"alt_1", SDL_SCANCODE_1, KMOD_LALT, gives(0, 0x78)},
        Press{"shift_slash", SDL_SCANCODE_SLASH, KMOD_LSHIFT, gives('?', 0x35)},
        Press{"shift_quote", SDL_SCANCODE_APOSTROPHE, KMOD_LSHIFT, gives('"', 0x28)},
        Press{"enter", SDL_SCANCODE_RETURN, KMOD_NONE, gives(13, 0x1C)},
        Press{"alt_enter", SDL_SCANCODE_RETURN, KMOD_LALT, gives(0, 0x1C)},
        Press{"esc", SDL_SCANCODE_ESCAPE, KMOD_NONE, gives(27, 0x01)},
        Press{"backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, gives(8, 0x0E)},
        Press{"tab", SDL_SCANCODE_TAB, KMOD_NONE, gives(9, 0x0F)},
        Press{"shift_tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, gives(0, 0x0F)},
        Press{"space", SDL_SCANCODE_SPACE, KMOD_LSHIFT, gives(' ', 0x39)},
        Press{"f1", SDL_SCANCODE_F1, KMOD_NONE, gives(0, 0x3B)},
        Press{"shift_f1", SDL_SCANCODE_F1, KMOD_LSHIFT, gives(0, 0x54)},
        Press{"ctrl_f10", SDL_SCANCODE_F10, KMOD_LCTRL, gives(0, 0x67)},
        Press{"alt_f10", SDL_SCANCODE_F10, KMOD_LALT, gives(0, 0x71)},
        Press{"f12", SDL_SCANCODE_F12, KMOD_NONE, gives(0, 0x86)},
        Press{"grey_up", SDL_SCANCODE_UP, KMOD_NONE, gives(0xE0, 0x48)},
        Press{"grey_left_num_lock", SDL_SCANCODE_LEFT, KMOD_NUM, gives(0xE0, 0x4B)},
        Press{"grey_right_shift", SDL_SCANCODE_RIGHT, KMOD_LSHIFT, gives(0xE0, 0x4D)},
        Press{"grey_down", SDL_SCANCODE_DOWN, KMOD_NONE, gives(0xE0, 0x50)},
        Press{"ctrl_grey_up", SDL_SCANCODE_UP, KMOD_LCTRL, gives(0xE0, 0x8D)},
        Press{"alt_grey_home", SDL_SCANCODE_HOME, KMOD_LALT, gives(0, 0x97)},
        Press{"keypad_8", SDL_SCANCODE_KP_8, KMOD_NONE, gives(0, 0x48)},
        Press{"keypad_8_num_lock", SDL_SCANCODE_KP_8, KMOD_NUM, gives('8', 0x48)},
        Press{"keypad_8_num_lock_shift", SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, gives(0, 0x48)},
        Press{"keypad_8_shift", SDL_SCANCODE_KP_8, KMOD_LSHIFT, gives('8', 0x48)},
        Press{"keypad_6", SDL_SCANCODE_KP_6, KMOD_NONE, gives(0, 0x4D)},
        Press{"keypad_5", SDL_SCANCODE_KP_5, KMOD_NONE, gives(0, 0x4C)},
        Press{"keypad_period_num_lock", SDL_SCANCODE_KP_PERIOD, KMOD_NUM, gives('.', 0x53)},
        Press{"ctrl_keypad_4_num_lock", SDL_SCANCODE_KP_4, KMOD_NUM | KMOD_LCTRL, gives(0, 0x73)},
        Press{"keypad_minus", SDL_SCANCODE_KP_MINUS, KMOD_NONE, gives('-', 0x4A)},
        Press{"alt_keypad_plus", SDL_SCANCODE_KP_PLUS, KMOD_LALT, gives(0, 0x4E)},
        Press{"keypad_enter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, gives(13, 0xE0)},
        Press{"keypad_divide", SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, gives('/', 0xE0)},
        Press{"ctrl_break", SDL_SCANCODE_PAUSE, KMOD_LCTRL, gives(0, 0)},
        Press{"pause_alone", SDL_SCANCODE_PAUSE, KMOD_NONE, nothing},
        Press{"shift_alone", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, nothing},
        Press{"ctrl_alone", SDL_SCANCODE_LCTRL, KMOD_LCTRL, nothing},
        Press{"out_of_range", SDL_NUM_SCANCODES, KMOD_NONE, nothing}),
    [](const testing::TestParamInfo<Press>& info) { return info.param.what; });

TEST(AltKeypad, DigitsTypedWithAltGiveTheirCodeWhenAltIsLetGo) {
  PcKeyboard map;
  for (const SDL_Scancode digit : {SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_1}) {
    // While Alt is held a keypad digit types nothing itself; it only extends the number.
    EXPECT_FALSE(map.key_down(key_position(digit), key_modifiers(KMOD_LALT)).has_value());
  }
  const std::optional<ports::KeyEvent> typed = map.key_up(key_position(SDL_SCANCODE_LALT));
  ASSERT_TRUE(typed.has_value());
  // Digits build up in decimal: 2, then 2 * 10 + 5 = 25, then 25 * 10 + 1 = 251.
  EXPECT_EQ(typed->character, 251);
  EXPECT_EQ(typed->scan, 0);
  // The first release used up the number, so a second one without new digits has nothing to give.
  EXPECT_FALSE(map.key_up(key_position(SDL_SCANCODE_LALT)).has_value()) << "one code per Alt press";
}

TEST(AltKeypad, CodesWrapAtByteAndZeroTypesNothing) {
  PcKeyboard map;
  for (const SDL_Scancode digit : {SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_0}) {
    // Num Lock and the right Alt key are used here, where the test above had neither; the digits
    // must gather just the same.
    map.key_down(key_position(digit), key_modifiers(KMOD_NUM | KMOD_RALT));
  }
  const std::optional<ports::KeyEvent> typed = map.key_up(key_position(SDL_SCANCODE_RALT));
  ASSERT_TRUE(typed.has_value());
  // Typing 3, 0, 0 makes 300, which wraps to 300 - 256 = 44.
  EXPECT_EQ(typed->character, 300 % 256);

  // The same keyboard is used on purpose: had 300 or 44 been left over, the added 0 would make
  // 3000 or 440, both 184 after wrapping, and a key would be typed.
  map.key_down(key_position(SDL_SCANCODE_KP_0), key_modifiers(KMOD_LALT));
  EXPECT_FALSE(map.key_up(key_position(SDL_SCANCODE_LALT)).has_value());
}

TEST(AltKeypad, AltAloneOrOtherKeysLetGoTypeNothing) {
  PcKeyboard map;
  // No digit came before this release, so there is no code to give.
  EXPECT_FALSE(map.key_up(key_position(SDL_SCANCODE_LALT)).has_value());
  map.key_down(key_position(SDL_SCANCODE_KP_7), key_modifiers(KMOD_LALT));
  // Letting go of the digit must neither type the number nor drop it.
  EXPECT_FALSE(map.key_up(key_position(SDL_SCANCODE_KP_7)).has_value());
  // The 7 is still waiting after its own key went up, and the release of Alt delivers it.
  EXPECT_TRUE(map.key_up(key_position(SDL_SCANCODE_LALT)).has_value());
}

}  // namespace
}  // namespace gb::host
