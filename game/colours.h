// SPDX-License-Identifier: GPL-2.0-or-later
// The colours of the default palette that the game draws with.
#pragma once

#include <cstdint>

namespace gb::game::colour {

inline constexpr std::int16_t black = 0;
inline constexpr std::int16_t blue = 1;
inline constexpr std::int16_t green = 2;
inline constexpr std::int16_t red = 4;
inline constexpr std::int16_t light_grey = 7;
inline constexpr std::int16_t dark_grey = 8;
inline constexpr std::int16_t light_blue = 9;
inline constexpr std::int16_t light_green = 10;
inline constexpr std::int16_t light_red = 12;
inline constexpr std::int16_t yellow = 14;
inline constexpr std::int16_t white = 15;

}  // namespace gb::game::colour
