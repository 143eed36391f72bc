// SPDX-License-Identifier: GPL-2.0-or-later
// The page's key names reach the PC codes the window gives for the same
// physical keys.
#include <gtest/gtest.h>

#include <optional>

#include "host/web/key_codes.h"

namespace gb::host {
namespace {

struct Named {
  const char* code;
  KeyModifiers modifiers;
  std::optional<ports::KeyEvent> expected;
};

std::optional<ports::KeyEvent> gives(std::uint8_t character, std::uint8_t scan) {
  return ports::KeyEvent{character, scan};
}
constexpr KeyModifiers plain{};
constexpr KeyModifiers shift{.shift = true};
constexpr KeyModifiers num_lock{.num_lock = true};

class PageKey : public testing::TestWithParam<Named> {};

TEST_P(PageKey, GivesThePcCodesOfItsPosition) {
  PcKeyboard keyboard;
  const auto got = keyboard.key_down(key_position(GetParam().code), GetParam().modifiers);
  ASSERT_EQ(got.has_value(), GetParam().expected.has_value());
  if (got) {
    EXPECT_EQ(*got, *GetParam().expected);
  }
}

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
      return std::string(info.param.code).empty() ? std::string("empty")
                                                  : std::string(info.param.code) + "_" +
                                                        std::to_string(info.index);
    });

}  // namespace
}  // namespace gb::host
