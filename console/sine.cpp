// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/sine.h"

#include <bit>
#include <cstdint>

#include "console/round_step.h"

namespace gb::console {

namespace {

// pi/2 in fixed point with 124 fraction bits (truncated).
constexpr Wide half_pi = (Wide{0x1921FB54442D1846u} << 64) | 0x9898CC51701B839Au;
constexpr int reduced_fraction_bits = 124;
// The series runs in fixed point with 127 fraction bits: values below 2.
constexpr int series_fraction_bits = 127;
constexpr int series_terms = 17;  // (pi/4)^35 / 35! is below 2^-140

// 1/(2k+1)! for k = 0..16, the coefficients of sin x = x (1 - x^2/3! + ...).
constexpr auto inverse_odd_factorials = [] {
  struct Table {
    Wide c[series_terms];
  } table{};
  Wide factorial = 1;
  for (int k = 0; k < series_terms; ++k) {
    if (k > 0) factorial *= static_cast<Wide>((2 * k) * (2 * k + 1));
    table.c[k] = (Wide{1} << series_fraction_bits) / factorial;
  }
  return table;
}();

// a x b in the series' fixed point, truncated; both operands are below 2.
Wide fixed_product(Wide a, Wide b) {
  const auto a0 = static_cast<std::uint64_t>(a);
  const auto a1 = static_cast<std::uint64_t>(a >> 64);
  const auto b0 = static_cast<std::uint64_t>(b);
  const auto b1 = static_cast<std::uint64_t>(b >> 64);
  const Wide low = static_cast<Wide>(a0) * b0;
  const Wide cross1 = static_cast<Wide>(a0) * b1;
  const Wide cross2 = static_cast<Wide>(a1) * b0;
  const Wide middle = (low >> 64) + static_cast<std::uint64_t>(cross1) + static_cast<std::uint64_t>(cross2);
  const Wide high = static_cast<Wide>(a1) * b1 + (cross1 >> 64) + (cross2 >> 64) + (middle >> 64);
  // The 256-bit product over 2^127: the high half doubled, plus the next bit.
  return (high << 1) | static_cast<std::uint64_t>((middle >> 63) & 1);
}

// sin x for 0 <= x < 1 in the series' fixed point, by Horner's rule.
Wide series_sine(Wide x) {
  const Wide square = fixed_product(x, x);
  Wide sum = inverse_odd_factorials.c[series_terms - 1];
  for (int k = series_terms - 2; k >= 0; --k) sum = inverse_odd_factorials.c[k] - fixed_product(square, sum);
  return fixed_product(x, sum);
}

}  // namespace

Extended quarter_sine(Single angle, int quarters) {
  const Extended wide_angle = angle;
  // Below 2^-40 the sine rounds to the angle itself at 64 bits.
  if (quarters == 0 && wide_angle < Extended(0x1p-40f)) return fabs(wide_angle);
  // From 2^-40 to 2 pi the significand's last place lies between 2^-103 and
  // 2^-61, so the shift is exact and leaves the sign bit clear.
  const Magnitude m = magnitude_of(wide_angle);
  const auto fixed_angle =
      static_cast<SignedWide>(static_cast<Wide>(m.bits) << (m.exponent + reduced_fraction_bits));
  const SignedWide reduced = fixed_angle - static_cast<SignedWide>(half_pi) * quarters;
  const Wide magnitude = static_cast<Wide>(reduced < 0 ? -reduced : reduced);
  const Wide sine = series_sine(magnitude << (series_fraction_bits - reduced_fraction_bits));
  // The sine of a nonzero angle is irrational: never a tie, hence sticky.
  return round_extended({false, -series_fraction_bits, sine, true});
}

}  // namespace gb::console
