// SPDX-License-Identifier: GPL-2.0-or-later
// The number model of the game: every variable is a binary32 `Single`, every
// expression is worked out in the x87 extended format and rounded back to a
// `Single` only when it is stored.  The two types make that rule structural:
// arithmetic on `Single` values yields an `Extended`, assigning an `Extended`
// to a `Single` rounds it, and comparisons are made on `Extended` values.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "console/library_gaps.h"
#include "console/single.h"

namespace gb::console {

// Invalid operations and overflows of the arithmetic stop the program with
// error 6 "Overflow", as the runtime reports both.
[[noreturn]] void raise_invalid_operation();

// An intermediate value in the x87 double-extended format, worked out in
// software so that every processor gives the same bits: a sign, a 15-bit
// biased exponent and a 64-bit significand whose top bit is the integer bit
// (clear only for subnormals).  Each step is rounded to nearest with ties to
// even at 64 bits.  An overflow or an invalid operation stops the program with
// "Overflow", so no NaN or infinity ever exists as an Extended.
class Extended {
 public:
  static constexpr int exponent_bias = 16383;

  constexpr Extended() = default;
  constexpr Extended(Single s);  // exact
  constexpr Extended(int v) : Extended(v < 0, magnitude_of(v)) {}
  constexpr Extended(float v);  // exact
  // A double is no game constant: write the Single as a float literal (0.2f),
  // so that it is the binary32 value nearest to its decimal text.
  Extended(double) = delete;

  // The ten bytes of the x87 format, for checks against other machines.
  static constexpr Extended from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
    Extended e;
    e.sign_exponent_ = sign_exponent;
    e.significand_ = significand;
    return e;
  }
  constexpr std::uint16_t sign_exponent() const { return sign_exponent_; }
  constexpr std::uint64_t significand() const { return significand_; }
  constexpr bool negative() const { return (sign_exponent_ & 0x8000) != 0; }
  constexpr int biased_exponent() const { return sign_exponent_ & 0x7FFF; }
  constexpr bool is_zero() const { return significand_ == 0; }

  // An exact integer of up to 64 bits.
  static constexpr Extended from_integer(bool negative, std::uint64_t magnitude) {
    return Extended(negative, magnitude);
  }

 private:
  constexpr Extended(bool negative, std::uint64_t magnitude) {
    if (magnitude == 0) {
      sign_exponent_ = negative ? 0x8000 : 0;
      return;
    }
    const int shift = std::countl_zero(magnitude);
    significand_ = magnitude << shift;
    sign_exponent_ = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponent_bias + 63 - shift));
  }
  static constexpr std::uint64_t magnitude_of(int v) {
    return v < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(v))
                 : static_cast<std::uint64_t>(v);
  }

  std::uint64_t significand_ = 0;
  std::uint16_t sign_exponent_ = 0;
};

// A binary32 widens exactly: subnormals become normal extended values.  An
// infinity or NaN is never a game value; loading one is an invalid operation.
constexpr Extended::Extended(float v) {
  const auto bits = bit_cast<std::uint32_t>(v);
  const bool minus = (bits >> 31) != 0;
  const int exponent = static_cast<int>((bits >> 23) & 0xFF);
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (exponent == 0xFF) raise_invalid_operation();
  if (exponent == 0) {  // zero or subnormal: fraction x 2^-149
    *this = Extended(minus, fraction);
    if (fraction != 0) sign_exponent_ = static_cast<std::uint16_t>(sign_exponent_ - 149);
    return;
  }
  significand_ = static_cast<std::uint64_t>(fraction | 0x800000) << 40;
  sign_exponent_ =
      static_cast<std::uint16_t>((minus ? 0x8000 : 0) | (exponent - 127 + exponent_bias));
}

constexpr Extended::Extended(Single s) : Extended(s.value()) {}

constexpr Extended operator-(Extended a) {  // exact, as the x87 changes sign
  return Extended::from_bits(static_cast<std::uint16_t>(a.sign_exponent() ^ 0x8000), a.significand());
}
constexpr Extended fabs(Extended a) {
  return Extended::from_bits(static_cast<std::uint16_t>(a.sign_exponent() & 0x7FFF), a.significand());
}

// Whether |a| < |b|: magnitudes order by exponent field, then by significand.
constexpr bool smaller_magnitude(Extended a, Extended b) {
  const int x = a.biased_exponent(), y = b.biased_exponent();
  return x != y ? x < y : a.significand() < b.significand();
}

// The operations that are not inline take their operands as the two fields.
// Some targets pass a structure by value through memory, which would keep
// every value that meets such a call in memory, on the fast inline paths
// too; the fields go in registers everywhere.  The operators below wrap them.
namespace by_fields {
// The sum a + b, where b carries the given sign, by the general route: the
// exact sum and one rounding.
Extended rounded_sum(std::uint16_t a_sign_exponent, std::uint64_t a_significand,
                     std::uint16_t b_sign_exponent, std::uint64_t b_significand, bool b_negative);
Extended product(std::uint16_t a_sign_exponent, std::uint64_t a_significand, std::uint16_t b_sign_exponent,
                 std::uint64_t b_significand);
Extended quotient(std::uint16_t a_sign_exponent, std::uint64_t a_significand, std::uint16_t b_sign_exponent,
                  std::uint64_t b_significand);
// The rounding to binary32 of what the inline store leaves out.
Single round_single(std::uint16_t sign_exponent, std::uint64_t significand);
}  // namespace by_fields

namespace sums {

constexpr std::uint64_t below_24_bits = (std::uint64_t{1} << 40) - 1;

// Most sums of the game are of two Singles, or of a Single and a small
// integer: significands of at most 24 bits, with exponents close together.
// When they are at most 39 places apart, every bit of the exact sum or
// difference fits in 64, so that is the rounded result too, and the 128-bit
// alignment and the rounding step can be left out.  The exponents are kept
// away from both ends, so that the result is normal and finite.  Inline, as
// the game adds on almost every step: the operands then stay in registers,
// where a call would pass them through memory on some targets.
inline bool short_sum(Extended a, Extended b, bool b_negative, Extended& sum) {
  std::uint64_t big = a.significand(), small = b.significand();
  int exponent = a.biased_exponent(), small_exponent = b.biased_exponent();
  if (((big | small) & below_24_bits) != 0 || (big >> 63) == 0 || (small >> 63) == 0) return false;
  if (exponent < 64 || exponent > 0x7FFD || small_exponent < 64 || small_exponent > 0x7FFD) return false;
  bool negative = a.negative();  // the sign of the larger magnitude
  if (smaller_magnitude(a, b)) {
    std::swap(big, small);
    std::swap(exponent, small_exponent);
    negative = b_negative;
  }
  const int distance = exponent - small_exponent;
  if (distance > 39) return false;
  small >>= distance;  // exact: its low 40 bits are zero
  std::uint64_t bits = 0;
  if (a.negative() == b_negative) {
    bits = big + small;
    if (bits < big) {  // a carry out of 64 bits; bit 0 is clear, so the shift is exact
      bits = (bits >> 1) | (std::uint64_t{1} << 63);
      ++exponent;
    }
  } else {
    bits = big - small;
    if (bits == 0) {  // x - x is +0
      sum = Extended::from_bits(0, 0);
      return true;
    }
    const int shift = std::countl_zero(bits);
    bits <<= shift;
    exponent -= shift;
  }
  sum = Extended::from_bits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent), bits);
  return true;
}

// A normal value plus a zero is that value, exactly; the sign of a sum of
// two zeros is left to the general route.
inline bool sum_with_zero(Extended a, Extended b, bool b_negative, Extended& sum) {
  const auto normal = [](Extended x) {
    return (x.significand() >> 63) != 0 && x.biased_exponent() != 0;
  };
  if (b.is_zero() && normal(a)) {
    sum = a;
    return true;
  }
  if (a.is_zero() && normal(b)) {
    sum = b.negative() == b_negative ? b : -b;
    return true;
  }
  return false;
}

inline Extended sum_of(Extended a, Extended b, bool b_negative) {
  Extended sum;
  if (short_sum(a, b, b_negative, sum) || sum_with_zero(a, b, b_negative, sum)) return sum;
  return by_fields::rounded_sum(a.sign_exponent(), a.significand(), b.sign_exponent(), b.significand(), b_negative);
}

}  // namespace sums

inline Extended operator+(Extended a, Extended b) { return sums::sum_of(a, b, b.negative()); }
inline Extended operator-(Extended a, Extended b) { return sums::sum_of(a, b, !b.negative()); }
inline Extended operator*(Extended a, Extended b) {
  return by_fields::product(a.sign_exponent(), a.significand(), b.sign_exponent(), b.significand());
}
// Division by zero is error 11.
inline Extended operator/(Extended a, Extended b) {
  return by_fields::quotient(a.sign_exponent(), a.significand(), b.sign_exponent(), b.significand());
}

enum class Ordering { less, equal, greater };

// Inline, as the game compares on almost every step.
inline Ordering compare_numbers(Extended a, Extended b) {
  if (a.is_zero() && b.is_zero()) return Ordering::equal;  // -0 equals +0
  if (a.negative() != b.negative()) return a.negative() ? Ordering::less : Ordering::greater;
  if (a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand()) return Ordering::equal;
  return smaller_magnitude(a, b) != a.negative() ? Ordering::less : Ordering::greater;
}

inline bool operator==(Extended a, Extended b) { return compare_numbers(a, b) == Ordering::equal; }
inline bool operator!=(Extended a, Extended b) { return compare_numbers(a, b) != Ordering::equal; }
inline bool operator<(Extended a, Extended b) { return compare_numbers(a, b) == Ordering::less; }
inline bool operator<=(Extended a, Extended b) { return compare_numbers(a, b) != Ordering::greater; }
inline bool operator>(Extended a, Extended b) { return compare_numbers(a, b) == Ordering::greater; }
inline bool operator>=(Extended a, Extended b) { return compare_numbers(a, b) != Ordering::less; }

// Every rounding to binary32 that the inline store below leaves out: zeros
// aside, values outside the normal binary32 range (an overflow or a
// subnormal result) and extended values without their integer bit.
inline Single round_single(Extended x) { return by_fields::round_single(x.sign_exponent(), x.significand()); }

// Inline, as the game stores on almost every step: a normal extended value
// in the normal binary32 range keeps its top 24 significand bits, rounded to
// nearest, ties to even, on the 40 below (nothing lies below those, the
// value being exact in 64 bits).  The rest take the general rounding, which
// gives the same bits for these.
inline Single::Single(Extended e) {
  const std::uint64_t significand = e.significand();
  if (significand == 0) {
    v_ = e.negative() ? -0.0f : 0.0f;
    return;
  }
  int exponent = e.biased_exponent() - Extended::exponent_bias;
  if ((significand >> 63) == 0 || exponent < -126 || exponent > 127) {
    v_ = round_single(e).value();
    return;
  }
  constexpr std::uint64_t half = std::uint64_t{1} << 39;
  std::uint64_t kept = significand >> 40;
  const std::uint64_t rest = significand & ((half << 1) - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  if (kept >> 24 != 0) {  // rounded up to a new leading bit
    kept >>= 1;
    ++exponent;
    if (exponent > 127) {
      v_ = round_single(e).value();  // the overflow
      return;
    }
  }
  const std::uint32_t bits = (e.negative() ? 0x80000000u : 0u) |
                             (static_cast<std::uint32_t>(exponent + 127) << 23) |
                             (static_cast<std::uint32_t>(kept) & 0x7FFFFFu);
  v_ = bit_cast<float>(bits);
}

}  // namespace gb::console
