// SPDX-License-Identifier: GPL-2.0-or-later
// The one rounding step of the number model: an exact (or sticky-marked)
// binary result is rounded to nearest, ties to even, into a format of given
// precision and exponent range, with gradual underflow.  A result that rounds
// beyond the largest finite value is an overflow and stops the program.
#pragma once

#include <cstdint>

#include "console/extended.h"

namespace gb::console {

// 128-bit integers, which GCC and Clang give on every target.
__extension__ typedef unsigned __int128 Wide;
__extension__ typedef __int128 SignedWide;

// A result before rounding: its magnitude lies in [bits, bits + 1) x 2^exponent,
// equal to bits x 2^exponent unless sticky says that nonzero bits were dropped.
struct Unrounded {
  bool negative = false;
  int exponent = 0;  // the weight of bit 0 of bits
  Wide bits = 0;
  bool sticky = false;
};

// A binary interchange format as far as rounding goes.
struct ExtendedFormat {
  static constexpr int precision = 64;
  static constexpr int min_exponent = -16382;  // of the leading bit of a normal value
  static constexpr int max_exponent = 16383;
  static constexpr int bias = Extended::exponent_bias;
};

struct SingleFormat {
  static constexpr int precision = 24;
  static constexpr int min_exponent = -126;
  static constexpr int max_exponent = 127;
  static constexpr int bias = 127;
};

// A rounded value: significand of `precision` bits with the integer bit
// explicit (clear only for subnormals and zero) and the biased exponent field.
struct Rounded {
  bool negative;
  int biased_exponent;
  std::uint64_t significand;
};

template <typename Format>
Rounded round_to(const Unrounded& u);

// Where an exact result lies against the rounding point of a format: on it,
// between two values, exactly halfway (ties to even decides), halfway in the
// kept bits with nonzero bits below (the sticky bit decides), or one unit of
// the exact result's last bit beside halfway (a borrow or a lost bit decides).  The
// checks of the arithmetic pick their sample draws by it.
enum class RoundingCase { exact, inexact, tie, sticky_tie, beside_half };

template <typename Format>
RoundingCase rounding_case(const Unrounded& u);

Extended round_extended(const Unrounded& u);

// The results before their rounding, as the operators form them.
Unrounded exact_sum(Extended a, Extended b, bool b_negative);
Unrounded exact_product(Extended a, Extended b);
Unrounded exact_quotient(Extended a, Extended b);  // b is not zero
Unrounded exact_value(Extended x);

// The exact magnitude of an extended value as bits x 2^exponent.
struct Magnitude {
  std::uint64_t bits;
  int exponent;
};

constexpr Magnitude magnitude_of(Extended x) {
  const int biased = x.biased_exponent();
  return {x.significand(), (biased == 0 ? 1 : biased) - Extended::exponent_bias - 63};
}

}  // namespace gb::console
