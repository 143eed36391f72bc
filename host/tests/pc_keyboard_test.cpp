// SPDX-License-Identifier: GPL-2.0-or-later
// Every shifted character of the US layout, by physical key (USB HID usage),
// with the character and scan code that the PC's BIOS gives for it.
#include <gtest/gtest.h>

#include "host/pc_keyboard.h"

namespace gb::host {
namespace {

struct Shifted {
  KeyPosition usage;  // USB HID usage of the key, keyboard page
  char character;
  std::uint8_t scan;  // the PC's scan code (set 1) of the key
};

class ShiftedKey : public testing::TestWithParam<Shifted> {};

TEST_P(ShiftedKey, GivesTheUsLayoutsCharacter) {
  PcKeyboard keyboard;
  const auto got = keyboard.key_down(GetParam().usage, {.shift = true});
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->character, static_cast<std::uint8_t>(GetParam().character));
  EXPECT_EQ(got->scan, GetParam().scan);
}

INSTANTIATE_TEST_SUITE_P(
    UsLayout, ShiftedKey,
    testing::Values(Shifted{0x36, '<', 0x33}, Shifted{0x37, '>', 0x34}, Shifted{0x38, '?', 0x35},
                    Shifted{0x33, ':', 0x27}, Shifted{0x34, '"', 0x28}, Shifted{0x2F, '{', 0x1A},
                    Shifted{0x30, '}', 0x1B}, Shifted{0x31, '|', 0x2B}, Shifted{0x35, '~', 0x29},
                    Shifted{0x1E, '!', 0x02}, Shifted{0x1F, '@', 0x03}, Shifted{0x20, '#', 0x04},
                    Shifted{0x21, '$', 0x05}, Shifted{0x22, '%', 0x06}, Shifted{0x23, '^', 0x07},
                    Shifted{0x24, '&', 0x08}, Shifted{0x25, '*', 0x09}, Shifted{0x26, '(', 0x0A},
                    Shifted{0x27, ')', 0x0B}, Shifted{0x2D, '_', 0x0C}, Shifted{0x2E, '+', 0x0D}),
    [](const testing::TestParamInfo<Shifted>& info) {
      return "usage_" + std::to_string(info.param.usage);
    });

}  // namespace
}  // namespace gb::host
