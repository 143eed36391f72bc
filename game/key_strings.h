// SPDX-License-Identifier: GPL-2.0-or-later
// The KeyString values that play, the menu and the pages compare against.
#pragma once

#include "console/keyboard.h"

namespace gb::game {

inline constexpr console::KeyString left_key = console::KeyString::extended(0x4B);
inline constexpr console::KeyString right_key = console::KeyString::extended(0x4D);
inline constexpr console::KeyString up_key = console::KeyString::extended(0x48);
inline constexpr console::KeyString down_key = console::KeyString::extended(0x50);

inline constexpr console::KeyString esc_key = console::KeyString::character(27);
inline constexpr console::KeyString enter_key = console::KeyString::character(13);

}  // namespace gb::game
