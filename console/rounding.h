// SPDX-License-Identifier: GPL-2.0-or-later
// Whole numbers from extended values, with the roundings the runtime uses.
#pragma once

#include <cstdint>

#include "console/extended.h"

namespace gb::console {

// How a value becomes a whole number.  The runtime rounds to nearest with
// ties to even unless an operation says otherwise.
enum class Rounding { nearest_even, toward_zero, down };

// The roundings as they are made, given the value's fields (see by_fields in
// console/extended.h); the functions below wrap them.
namespace by_fields {
Extended round_to_integer(std::uint16_t sign_exponent, std::uint64_t significand, Rounding rounding);
std::int64_t to_integer(std::uint16_t sign_exponent, std::uint64_t significand, Rounding rounding);
// round_int for what its inline part leaves out.
std::int16_t round_int_general(std::uint16_t sign_exponent, std::uint64_t significand);
}  // namespace by_fields

// The whole number that the rounding gives, still an extended value; the sign
// of a zero result is that of x, as the x87 gives it.
inline Extended round_to_integer(Extended x, Rounding rounding) {
  return by_fields::round_to_integer(x.sign_exponent(), x.significand(), rounding);
}
inline Extended rint(Extended x) { return round_to_integer(x, Rounding::nearest_even); }
inline Extended trunc(Extended x) { return round_to_integer(x, Rounding::toward_zero); }
// A whole number as a machine integer; a result outside 64 bits is an invalid
// operation and stops the program with "Overflow".
inline std::int64_t to_integer(Extended x, Rounding rounding = Rounding::nearest_even) {
  return by_fields::to_integer(x.sign_exponent(), x.significand(), rounding);
}

// Nearest 16-bit integer, ties to even; "Overflow" outside -32768..32767.
// Inline for normal values below 2^15, where the whole part and the fraction
// are two shifts of the significand; the rest take the general rounding.
inline std::int16_t round_int(Extended x) {
  const std::uint64_t significand = x.significand();
  if (significand == 0) return 0;
  const int exponent = x.biased_exponent() - Extended::exponent_bias;
  const auto general = [x] { return by_fields::round_int_general(x.sign_exponent(), x.significand()); };
  if ((significand >> 63) == 0 || exponent > 14) return general();
  if (exponent < -1) return 0;  // below one half
  const int drop = 63 - exponent;  // 49..64 bits of fraction
  std::uint64_t whole = drop == 64 ? 0 : significand >> drop;
  const std::uint64_t fraction = drop == 64 ? significand : significand << (64 - drop);
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  if (fraction > half || (fraction == half && (whole & 1) != 0)) ++whole;
  if (whole > 32767) return general();  // 32768: -32768 or the overflow
  const auto magnitude = static_cast<std::int16_t>(whole);
  return x.negative() ? static_cast<std::int16_t>(-magnitude) : magnitude;
}
// The largest integer not above x, still an extended value; never an error.
inline Extended floor_int(Extended x) { return round_to_integer(x, Rounding::down); }

// A counted loop with a Single counter from 0 up to `last` in steps of 1:
// `body` is given round_int of each value, and the loop ends early where it
// returns true, which the loop then returns.  Below 2^24 every step of the
// counter is exact and round_int of a whole number is that number, so a
// bound of at most 32767 counts as an int does; any other bound (one whose
// round_int overflows) takes the Single steps themselves.
template <class Body>
bool count_from_zero(Single last, Body&& body) {
  if (last.value() <= 32767.0f) {
    for (int index = 0; static_cast<float>(index) <= last.value(); ++index) {
      if (body(static_cast<std::int16_t>(index))) return true;
    }
    return false;
  }
  for (Single index = 0; index <= last; index = index + 1) {
    if (body(round_int(index))) return true;
  }
  return false;
}

}  // namespace gb::console
