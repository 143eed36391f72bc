// SPDX-License-Identifier: GPL-2.0-or-later
// Whole numbers from extended values, with the roundings the runtime uses.
#pragma once

#include <cstdint>

#include "console/extended.h"

namespace gb::console {

// How a value becomes a whole number.  The runtime rounds to nearest with
// ties to even unless an operation says otherwise.
enum class Rounding { nearest_even, toward_zero, down };

// The whole number that the rounding gives, still an extended value; the sign
// of a zero result is that of x, as the x87 gives it.
Extended round_to_integer(Extended x, Rounding rounding);
inline Extended rint(Extended x) { return round_to_integer(x, Rounding::nearest_even); }
inline Extended trunc(Extended x) { return round_to_integer(x, Rounding::toward_zero); }
// A whole number as a machine integer; a result outside 64 bits is an invalid
// operation and stops the program with "Overflow".
std::int64_t to_integer(Extended x, Rounding rounding = Rounding::nearest_even);

// Nearest 16-bit integer, ties to even; "Overflow" outside -32768..32767.
std::int16_t round_int(Extended x);
// The largest integer not above x, still an extended value; never an error.
Extended floor_int(Extended x);

}  // namespace gb::console
