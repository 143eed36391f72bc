// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/rounding.h"

#include "console/process.h"
#include "console/round_step.h"

namespace gb::console {

namespace {

// How far below the whole part a fraction lies, for the rounding of rint.
enum class Fraction { none, below_half, half, above_half };

// Sorts the low `drop` bits against half of the last kept place; drop must be at least 1. Bits
// 1011 with drop 2 leave 11 against a half of 10: above_half.
Fraction fraction_of(std::uint64_t bits, int drop) {
  // Any 64-bit value divided by 2^65 or more is below one half.
  if (drop > 64) return bits == 0 ? Fraction::none : Fraction::below_half;
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  const std::uint64_t rest = drop == 64 ? bits : bits & ((half << 1) - 1);
  if (rest == 0) return Fraction::none;
  if (rest < half) return Fraction::below_half;
  return rest == half ? Fraction::half : Fraction::above_half;
}

// Decides on the magnitude, so up means away from zero: under down, -2.5 has whole 2 and becomes
// -3.
bool rounds_up(Fraction fraction, std::uint64_t whole, bool negative, Rounding rounding) {
  switch (rounding) {
    case Rounding::nearest_even:
      // A tie goes up only from an odd whole: 2.5 stays 2, 3.5 becomes 4.
      return fraction == Fraction::above_half || (fraction == Fraction::half && (whole & 1) != 0);
    case Rounding::toward_zero:
      return false;
    case Rounding::down:
      return negative && fraction != Fraction::none;
  }
  return false;
}

}  // namespace

// rint rounds as the runtime does, to nearest with ties to even.
std::int16_t by_fields::round_int_general(std::uint16_t sign_exponent, std::uint64_t significand) {
  const Extended r = rint(Extended::from_bits(sign_exponent, significand));
  // Tested after rounding: -32768.5 ties to -32768 and passes, 32767.5 ties to 32768 and
  // overflows.
  if (r < Extended(-32768) || r > Extended(32767)) raise_error(ErrorCode::overflow);
  return static_cast<std::int16_t>(to_integer(r));
}

Extended by_fields::round_to_integer(std::uint16_t sign_exponent, std::uint64_t significand, Rounding rounding) {
  const Extended x = Extended::from_bits(sign_exponent, significand);
  const Magnitude m = magnitude_of(x);
  if (m.exponent >= 0 || x.is_zero()) return x;  // already whole
  const int drop = -m.exponent;
  // A shift by 64 or more is undefined in C++, hence the explicit 0.
  const std::uint64_t whole = drop >= 64 ? 0 : m.bits >> drop;
  const bool up = rounds_up(fraction_of(m.bits, drop), whole, x.negative(), rounding);
  // With drop at least 1, whole is below 2^63, so adding 1 cannot wrap.
  return Extended::from_integer(x.negative(), whole + (up ? 1 : 0));
}

std::int64_t by_fields::to_integer(std::uint16_t sign_exponent, std::uint64_t significand, Rounding rounding) {
  const Extended x = Extended::from_bits(sign_exponent, significand);
  const Extended whole = round_to_integer(x, rounding);
  if (whole.is_zero()) return 0;
  const Magnitude m = magnitude_of(whole);
  // The value is whole by now, so the shift drops only zero bits.
  const std::uint64_t magnitude = m.exponent >= 0 ? m.bits : m.bits >> -m.exponent;
  const std::uint64_t limit = std::uint64_t{1} << 63;  // -2^63 is the one value of that size
  if (m.exponent > 0 || magnitude > limit || (magnitude == limit && !whole.negative())) {
    raise_invalid_operation();
  }
  // Negated while unsigned, since 2^63 has no positive int64 form.
  return whole.negative() ? static_cast<std::int64_t>(0 - magnitude)
                          : static_cast<std::int64_t>(magnitude);
}

}  // namespace gb::console
