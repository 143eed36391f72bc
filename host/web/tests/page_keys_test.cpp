// SPDX-License-Identifier: GPL-2.0-or-later
// The page's key names reach the PC codes the window gives for the same
// physical keys.
#include <gtest/gtest.h>

#include <optional>

#include "host/web/key_codes.h"

namespace gb::host {
namespace {

// Runs browser key names through key_position and checks the result at two depths. The first table
// feeds each position to a PcKeyboard together with modifiers and compares the character and scan
// code that come out, or expects no event at all. The second table stops at the position itself,
// so it also covers keys such as ShiftLeft that give no event of their own. Both tables name their
// cases after the key, so a failure points at the name that broke.
struct Named {
  const char* code;
  KeyModifiers modifiers;
  // Empty when the press must give no key event, which differs from an event whose character is 0,
  // as F1 gives.
  std::optional<ports::KeyEvent> expected;
};

std::optional<ports::KeyEvent> gives(std::uint8_t character, std::uint8_t scan) {
  return ports::KeyEvent{character, scan};
}
constexpr KeyModifiers plain{};
constexpr KeyModifiers shift{.shift = true};
// Keypad digits need this to give characters: Numpad1 gives '1' with it, while Numpad4 without it
// gives character 0 and scan code 0x4B.
constexpr KeyModifiers num_lock{.num_lock = true};

class PageKey : public testing::TestWithParam<Named> {};

TEST_P(PageKey, GivesThePcCodesOfItsPosition) {
  // A new keyboard for each case, so no key held in one case can affect the next.
  PcKeyboard keyboard;
  const auto got = keyboard.key_down(key_position(GetParam().code), GetParam().modifiers);
  // Must stay an ASSERT: it ends the test on a mismatch, so expected holds a value whenever it is
  // dereferenced below.
  ASSERT_EQ(got.has_value(), GetParam().expected.has_value());
  if (got) {
    EXPECT_EQ(*got, *GetParam().expected);
  }
}

// ShiftLeft is a known name, usage 0xE1 in the second table, so its missing event comes from the
// keyboard and not from the lookup. F0 and F13 lie just outside the run F1 to F12.
INSTANTIATE_TEST_SUITE_P(
    Names, PageKey,
    testing::Values(
        // The first and last of each numbered run.
        Named{"KeyA", plain, gives('a', 0x1E)}, Named{"KeyZ", shift, gives('Z', 0x2C)},
        Named{"Digit1", plain, gives('1', 0x02)}, Named{"Digit0", shift, gives(')', 0x0B)},
        Named{"F1", plain, gives(0, 0x3B)}, Named{"F10", plain, gives(0, 0x44)},
        Named{"F11", plain, gives(0, 0x85)}, Named{"F12", plain, gives(0, 0x86)},
        Named{"Numpad1", num_lock, gives('1', 0x4F)}, Named{"Numpad0", num_lock, gives('0', 0x52)},
        // The game's keys, grey and on the keypad.
        Named{"ArrowLeft", plain, gives(0xE0, 0x4B)}, Named{"ArrowUp", plain, gives(0xE0, 0x48)},
        Named{"Numpad4", plain, gives(0, 0x4B)}, Named{"Enter", plain, gives(13, 0x1C)},
        Named{"NumpadEnter", plain, gives(13, 0xE0)}, Named{"Escape", plain, gives(27, 0x01)},
        Named{"Quote", shift, gives('"', 0x28)}, Named{"Backquote", plain, gives('`', 0x29)},
        // Names that are no key of the table, or only look like one.
        Named{"ShiftLeft", shift, std::nullopt}, Named{"KeyAB", plain, std::nullopt},
        Named{"Keya", plain, std::nullopt}, Named{"Digit10", plain, std::nullopt},
        Named{"F13", plain, std::nullopt}, Named{"F0", plain, std::nullopt},
        Named{"Numpad", plain, std::nullopt}, Named{"", plain, std::nullopt},
        Named{"Unidentified", plain, std::nullopt}),
    [](const testing::TestParamInfo<Named>& info) {
      // GoogleTest rejects empty or repeated case names. The index lets one code appear again with
      // other modifiers, but a second empty code would clash.
      return std::string(info.param.code).empty() ? std::string("empty")
                                                  : std::string(info.param.code) + "_" +
                                                        std::to_string(info.index);
    });

// Each name of the browser's KeyboardEvent.code that follows no numbered
// pattern, with the USB HID usage that the name stands for.
struct Usage {
  const char* code;
  KeyPosition usage;
};

class NamedKey : public testing::TestWithParam<Usage> {};

TEST_P(NamedKey, IsTheKeyOfItsUsbUsage) {
  EXPECT_EQ(key_position(GetParam().code), GetParam().usage);
}

// The code alone names the case here, so each may be listed only once.
INSTANTIATE_TEST_SUITE_P(
    Names, NamedKey,
    testing::Values(
        Usage{"Enter", 0x28}, Usage{"Escape", 0x29}, Usage{"Backspace", 0x2A}, Usage{"Tab", 0x2B},
        Usage{"Space", 0x2C}, Usage{"Minus", 0x2D}, Usage{"Equal", 0x2E},
        Usage{"BracketLeft", 0x2F}, Usage{"BracketRight", 0x30}, Usage{"Backslash", 0x31},
        Usage{"Semicolon", 0x33}, Usage{"Quote", 0x34}, Usage{"Backquote", 0x35},
        Usage{"Comma", 0x36}, Usage{"Period", 0x37}, Usage{"Slash", 0x38},
        Usage{"CapsLock", 0x39}, Usage{"PrintScreen", 0x46}, Usage{"ScrollLock", 0x47},
        Usage{"Pause", 0x48}, Usage{"Insert", 0x49}, Usage{"Home", 0x4A}, Usage{"PageUp", 0x4B},
        Usage{"Delete", 0x4C}, Usage{"End", 0x4D}, Usage{"PageDown", 0x4E},
        Usage{"ArrowRight", 0x4F}, Usage{"ArrowLeft", 0x50}, Usage{"ArrowDown", 0x51},
        Usage{"ArrowUp", 0x52}, Usage{"NumLock", 0x53}, Usage{"NumpadDivide", 0x54},
        Usage{"NumpadMultiply", 0x55}, Usage{"NumpadSubtract", 0x56}, Usage{"NumpadAdd", 0x57},
        Usage{"NumpadEnter", 0x58}, Usage{"NumpadDecimal", 0x63}, Usage{"IntlBackslash", 0x64},
        Usage{"ControlLeft", 0xE0}, Usage{"ShiftLeft", 0xE1}, Usage{"AltLeft", 0xE2},
        Usage{"MetaLeft", 0xE3}, Usage{"ControlRight", 0xE4}, Usage{"ShiftRight", 0xE5},
        Usage{"AltRight", 0xE6}, Usage{"MetaRight", 0xE7}),
    [](const testing::TestParamInfo<Usage>& info) { return std::string(info.param.code); });

}  // namespace
}  // namespace gb::host
