// SPDX-License-Identifier: GPL-2.0-or-later
// The x87 double-extended arithmetic in integers.  Every operation forms its
// exact result (or enough of it, with a sticky bit for what lies below) and
// rounds once, as the x87 does with precision control at extended and
// rounding to nearest.
#include <algorithm>
#include <bit>
#include <utility>

#include "console/library_gaps.h"
#include "console/extended.h"
#include "console/process.h"
#include "console/round_step.h"

namespace gb::console {

namespace {

int leading_bit(Wide w) {
  const auto high = static_cast<std::uint64_t>(w >> 64);
  if (high != 0) return 127 - std::countl_zero(high);
  return 63 - std::countl_zero(static_cast<std::uint64_t>(w));
}

// The significand shifted up to its integer bit, so that a quotient of two
// has a fixed number of bits.
Magnitude normalized(Extended x) {
  Magnitude m = magnitude_of(x);
  const int shift = std::countl_zero(m.bits);
  return {m.bits << shift, m.exponent - shift};
}

// An exact result with its leading bit at bit 127, or lower for a subnormal
// result, so that the top `precision` bits are kept and the rest decide.
struct Aligned {
  std::uint64_t kept;
  Wide rest;
  Wide half;
  Wide unit;  // where bit 0 of the exact result went, or 1 if it fell off
  bool sticky;
  int top;  // the weight of the leading bit
};

// The leading bit goes to bit 127 first, so that a normal result always keeps
// the top `precision` bits and rounds on the rest; only a subnormal result
// shifts further, to the format's smallest quantum.
template <typename Format>
Aligned aligned_to(const Unrounded& u) {
  constexpr int drop = 128 - Format::precision;
  const int shift = 127 - leading_bit(u.bits);
  Wide bits = u.bits << shift;
  int top = u.exponent + 127 - shift;
  bool sticky = u.sticky;
  int unit = shift;
  if (top < Format::min_exponent) {
    const int extra = Format::min_exponent - top;
    sticky = sticky || extra >= 128 || (bits << (128 - extra)) != 0;
    bits = extra >= 128 ? 0 : bits >> extra;
    top = Format::min_exponent;
    unit = std::max(unit - extra, 0);
  }
  return {static_cast<std::uint64_t>(bits >> drop), bits & ((Wide{1} << drop) - 1), Wide{1} << (drop - 1),
          Wide{1} << unit, sticky, top};
}

}  // namespace

template <typename Format>
Rounded round_to(const Unrounded& u) {
  constexpr int precision = Format::precision;
  if (u.bits == 0) return {u.negative, 0, 0};
  Aligned a = aligned_to<Format>(u);
  const bool up = a.rest > a.half || (a.rest == a.half && (a.sticky || (a.kept & 1) != 0));  // ties to even
  if (up) ++a.kept;
  if (up && (precision == 64 ? a.kept == 0 : (a.kept >> precision) != 0)) {  // a new leading bit
    a.kept = std::uint64_t{1} << (precision - 1);
    ++a.top;
  }
  if (a.top > Format::max_exponent) raise_error(ErrorCode::overflow);
  const bool normal = (a.kept >> (precision - 1)) != 0;
  return {u.negative, normal ? a.top + Format::bias : 0, a.kept};
}

template <typename Format>
RoundingCase rounding_case(const Unrounded& u) {
  if (u.bits == 0) return RoundingCase::exact;
  const Aligned a = aligned_to<Format>(u);
  if (a.rest == a.half) return a.sticky ? RoundingCase::sticky_tie : RoundingCase::tie;
  if (a.rest == 0 && !a.sticky) return RoundingCase::exact;
  const Wide distance = a.rest > a.half ? a.rest - a.half : a.half - a.rest;
  return a.unit < a.half && distance <= a.unit ? RoundingCase::beside_half : RoundingCase::inexact;
}

template RoundingCase rounding_case<ExtendedFormat>(const Unrounded&);
template RoundingCase rounding_case<SingleFormat>(const Unrounded&);
template Rounded round_to<ExtendedFormat>(const Unrounded&);
template Rounded round_to<SingleFormat>(const Unrounded&);

Extended round_extended(const Unrounded& u) {
  const Rounded r = round_to<ExtendedFormat>(u);
  return Extended::from_bits(static_cast<std::uint16_t>((r.negative ? 0x8000 : 0) | r.biased_exponent),
                             r.significand);
}

Single by_fields::round_single(std::uint16_t sign_exponent, std::uint64_t significand) {
  const Rounded r = round_to<SingleFormat>(exact_value(Extended::from_bits(sign_exponent, significand)));
  const std::uint32_t bits = (r.negative ? 0x80000000u : 0u) |
                             (static_cast<std::uint32_t>(r.biased_exponent) << 23) |
                             (static_cast<std::uint32_t>(r.significand) & 0x7FFFFFu);
  return Single(bit_cast<float>(bits));
}

void raise_invalid_operation() { raise_error(ErrorCode::overflow); }

Unrounded exact_value(Extended x) {
  const Magnitude m = magnitude_of(x);
  return {x.negative(), m.exponent, m.bits, false};
}

// a + b where b carries the given sign.  The larger magnitude goes to the top
// of 128 bits with one bit of headroom for the carry; the smaller is aligned
// below it, and whatever falls off its end is kept as the sticky bit.
Unrounded exact_sum(Extended a, Extended b, bool b_negative) {
  if (b.is_zero()) return a.is_zero() ? Unrounded{a.negative() && b_negative} : exact_value(a);
  if (a.is_zero()) return exact_value(b_negative == b.negative() ? b : -b);
  bool big_negative = a.negative();
  bool small_negative = b_negative;
  if (smaller_magnitude(a, b)) {
    std::swap(a, b);
    std::swap(big_negative, small_negative);
  }
  const Magnitude big = magnitude_of(a);
  const Magnitude small = magnitude_of(b);
  const int distance = big.exponent - small.exponent;
  Wide aligned = 0;
  bool sticky = false;
  if (distance <= 63) {
    aligned = static_cast<Wide>(small.bits) << (63 - distance);
  } else if (distance - 63 < 64) {
    const int drop = distance - 63;
    aligned = small.bits >> drop;
    sticky = (small.bits & ((std::uint64_t{1} << drop) - 1)) != 0;
  } else {
    sticky = true;
  }
  Unrounded exact{big_negative, big.exponent - 63, static_cast<Wide>(big.bits) << 63, sticky};
  if (big_negative == small_negative) {
    exact.bits += aligned;
  } else {
    // The dropped bits are a positive amount below bit 0: borrow one unit and
    // let the sticky bit stand for the part of it that is given back.
    exact.bits -= aligned + (sticky ? 1 : 0);
    if (exact.bits == 0 && !sticky) return Unrounded{};  // x - x is +0
  }
  return exact;
}

Extended by_fields::rounded_sum(std::uint16_t a_sign_exponent, std::uint64_t a_significand,
                     std::uint16_t b_sign_exponent, std::uint64_t b_significand, bool b_negative) {
  return round_extended(exact_sum(Extended::from_bits(a_sign_exponent, a_significand),
                                  Extended::from_bits(b_sign_exponent, b_significand), b_negative));
}

Unrounded exact_product(Extended a, Extended b) {
  const bool negative = a.negative() != b.negative();
  if (a.is_zero() || b.is_zero()) return Unrounded{negative};
  const Magnitude x = magnitude_of(a);
  const Magnitude y = magnitude_of(b);
  return {negative, x.exponent + y.exponent, static_cast<Wide>(x.bits) * y.bits, false};
}

Extended by_fields::product(std::uint16_t a_sign_exponent, std::uint64_t a_significand,
                            std::uint16_t b_sign_exponent, std::uint64_t b_significand) {
  return round_extended(exact_product(Extended::from_bits(a_sign_exponent, a_significand),
                                      Extended::from_bits(b_sign_exponent, b_significand)));
}

// The quotient to one bit beyond the significand, the rest as the sticky bit.
Unrounded exact_quotient(Extended a, Extended b) {
  const bool negative = a.negative() != b.negative();
  if (a.is_zero()) return Unrounded{negative};
  const Magnitude x = normalized(a);
  const Magnitude y = normalized(b);
  const Wide numerator = static_cast<Wide>(x.bits) << 64;
  Wide quotient = numerator / y.bits;  // 64 or 65 bits
  Wide remainder = numerator % y.bits;
  // One more quotient bit, so that a 64-bit quotient still has its rounding bit.
  quotient <<= 1;
  remainder <<= 1;
  if (remainder >= y.bits) {
    remainder -= y.bits;
    quotient |= 1;
  }
  return {negative, x.exponent - y.exponent - 65, quotient, remainder != 0};
}

Extended by_fields::quotient(std::uint16_t a_sign_exponent, std::uint64_t a_significand,
                             std::uint16_t b_sign_exponent, std::uint64_t b_significand) {
  const Extended a = Extended::from_bits(a_sign_exponent, a_significand);
  const Extended b = Extended::from_bits(b_sign_exponent, b_significand);
  if (b.is_zero()) raise_error(ErrorCode::division_by_zero);
  return round_extended(exact_quotient(a, b));
}

}  // namespace gb::console
