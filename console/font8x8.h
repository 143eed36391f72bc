// SPDX-License-Identifier: GPL-2.0-or-later
// The 8 by 8 glyphs of the printable characters, as the PC's display adapter
// draws them.
#pragma once

#include <array>
#include <cstdint>

namespace gb::console {

inline constexpr int first_glyph = 32;
inline constexpr int last_glyph = 126;
inline constexpr int glyph_count = last_glyph - first_glyph + 1;

// Eight rows from the top; in each, bit 7 is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;
extern const std::array<Glyph, glyph_count> font8x8;

}  // namespace gb::console
