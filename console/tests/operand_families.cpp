// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/tests/operand_families.h"

#include <functional>

#include "console/library_gaps.h"
#include "console/process.h"

namespace gb::console::checks {

namespace {

constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
constexpr int max_biased = 32766;  // 32767 holds the infinities
constexpr int bias = Extended::exponent_bias;

// A canonical value: the integer bit set exactly when the exponent is not 0.
Extended make(bool negative, int biased, std::uint64_t significand) {
  significand = biased == 0 ? significand & ~integer_bit : significand | integer_bit;
  return Extended::from_bits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), significand);
}

int clamp_biased(int biased) { return biased < 0 ? 0 : biased > max_biased ? max_biased : biased; }

Outcome of(Extended e) { return {0, e.sign_exponent(), e.significand()}; }

Outcome guarded(const std::function<Outcome()>& operation) {
  try {
    return operation();
  } catch (const RunTimeError& error) {
    return {static_cast<std::uint8_t>(static_cast<int>(error.code) & 0xFF), 0, 0};
  }
}

}  // namespace

std::string_view family_name(Family family) {
  switch (family) {
    case Family::uniform: return "uniform";
    case Family::nearby: return "nearby";
    case Family::sparse: return "sparse";
    case Family::game: return "game";
    case Family::range_ends: return "range_ends";
  }
  return "?";
}

std::string_view op_name(Op op) {
  constexpr std::array<std::string_view, op_count> names = {
      "add", "subtract", "multiply", "divide", "compare", "store_single", "rint",
      "trunc", "floor", "to_integer", "from_integer", "from_single", "negate", "fabs"};
  return names[static_cast<int>(op)];
}

OperandSource::OperandSource(Family family)
    : family_(family), state_(0x6A09E667F3BCC909u ^ (static_cast<std::uint64_t>(family) << 56)) {}

// splitmix64: integer steps only.
std::uint64_t OperandSource::draw() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

Operands OperandSource::next() {
  switch (family_) {
    case Family::uniform: return uniform();
    case Family::nearby: return nearby();
    case Family::sparse: return sparse();
    case Family::game: return game();
    case Family::range_ends: return range_ends();
  }
  return {};
}

Extended OperandSource::any_extended() {
  const std::uint64_t r = draw();
  return make((r & 1) != 0, static_cast<int>((r >> 1) % (max_biased + 1)), draw());
}

std::uint32_t OperandSource::finite_single_bits() {
  const auto bits = static_cast<std::uint32_t>(draw());
  return ((bits >> 23) & 0xFF) == 0xFF ? bits & 0xBFFFFFFFu : bits;
}

Operands OperandSource::uniform() {
  const Extended a = any_extended();
  const Extended b = any_extended();
  return {a, b, static_cast<std::int32_t>(draw()), finite_single_bits()};
}

// Exponents within a few steps, where subtraction cancels; a quarter of the
// pairs share the upper significand bits as well.
Operands OperandSource::nearby() {
  const Extended a = any_extended();
  const std::uint64_t r = draw();
  const int biased = clamp_biased(a.biased_exponent() + static_cast<int>(r % 7) - 3);
  std::uint64_t significand = draw();
  if ((r >> 8) % 4 == 0) significand = a.significand() ^ (draw() >> (1 + (r >> 16) % 63));
  const Extended b = make(((r >> 24) & 1) != 0, biased, significand);
  return {a, b, static_cast<std::int32_t>(r >> 32), finite_single_bits()};
}

// Few significand bits, exponents up to 130 apart: sums, products and
// quotients land exactly on a tie or a bit away from one.
Operands OperandSource::sparse() {
  const auto sparse_significand = [this] {
    std::uint64_t s = integer_bit;
    const std::uint64_t r = draw();
    const int bits = static_cast<int>(r % 4);
    for (int i = 0; i < bits; ++i) s |= std::uint64_t{1} << ((r >> (8 + 6 * i)) % 64);
    if ((r >> 40) % 8 == 0) s = ~std::uint64_t{0} << ((r >> 48) % 64);  // a run of ones
    if ((r >> 44) & 1) s |= 1;  // the last bit: what falls off first when aligned
    return s;
  };
  const std::uint64_t r = draw();
  const int biased = static_cast<int>(bias - 200 + r % 400);
  // Half the pairs sit about one significand apart, where the smaller
  // operand's top bit meets the larger's rounding bit and the rest is sticky.
  const int distance = static_cast<int>((r >> 34) & 1 ? 60 + (r >> 16) % 11 : (r >> 16) % 131);
  const Extended a = make((r >> 32) & 1, biased, sparse_significand());
  const Extended b = make((r >> 33) & 1, biased - distance, sparse_significand());
  return {a, b, static_cast<std::int32_t>(1 << ((r >> 40) % 31)), finite_single_bits()};
}

// The values the game computes with: multiples of 2^-24 below 1 (random
// values), small integers, its constants, coordinates with fractions, and
// unstored sums of them.
Operands OperandSource::game() {
  constexpr std::array<float, 14> constants = {0.2f,      1.8f,       3.14f, 0.3f,   0.70710677f,
                                               1.2732395f, 6.2831855f, 0.1f,  1.2f,   25.0f,
                                               12.0f,     100.0f,     320.0f, 32767.0f};
  const auto single = [&, this]() -> Extended {
    const std::uint64_t r = draw();
    switch (r % 5) {
      case 0: return Extended(static_cast<float>((r >> 8) & 0xFFFFFF) * 0x1p-24f);
      case 1: return Extended(static_cast<int>((r >> 8) % 801) - 400);
      case 2: return Extended(constants[(r >> 8) % constants.size()]);
      case 3: return Extended(static_cast<float>(static_cast<int>((r >> 8) % 64001) - 32000) * 0.01f);
      default: return Extended(static_cast<int>((r >> 8) % 8640000)) / 100;  // the clock
    }
  };
  const std::uint64_t r = draw();
  Extended a = single();
  if (r % 3 == 0) a = a + single();
  if (r % 5 == 0) a = a * single();
  const Extended b = single();
  const auto integer = static_cast<std::int32_t>((r >> 8) % 80001) - 40000;
  return {a, b, integer, bit_cast<std::uint32_t>(Single(single()).value())};
}

// The ends of the range: subnormals and the smallest normals, the largest
// values, and the edges of binary32, of 16 and of 64-bit integers.
Operands OperandSource::range_ends() {
  constexpr std::array<int, 10> edges = {0, 1, 64, bias - 149, bias - 126, bias + 15,
                                         bias + 63, bias + 127, max_biased - 64, max_biased};
  const auto edge_value = [&, this] {
    const std::uint64_t r = draw();
    const int biased = clamp_biased(edges[r % edges.size()] + static_cast<int>((r >> 8) % 5) - 2);
    std::uint64_t significand = draw();
    switch ((r >> 16) % 4) {
      case 0: significand = ~std::uint64_t{0}; break;
      case 1: significand = integer_bit | ((r >> 20) & 1); break;
      case 2: significand = ~std::uint64_t{0} << (39 + (r >> 24) % 3); break;  // binary32 edges
      default: break;
    }
    return make(((r >> 32) & 1) != 0, biased, significand);
  };
  const std::uint64_t r = draw();
  constexpr std::array<std::uint32_t, 6> single_edges = {0x00000001u, 0x007FFFFFu, 0x00800000u,
                                                         0x7F7FFFFFu, 0x80000001u, 0xFF7FFFFFu};
  return {edge_value(), edge_value(), static_cast<std::int32_t>(r % 2 ? 0x80000000u - (r >> 40) % 3 : (r >> 40) % 3),
          single_edges[(r >> 8) % single_edges.size()]};
}

Outcomes software_outcomes(const Operands& o) {
  const Extended a = o.a;
  const Extended b = o.b;
  Outcomes out;
  const auto at = [&out](Op op) -> Outcome& { return out[static_cast<int>(op)]; };
  at(Op::add) = guarded([&] { return of(a + b); });
  at(Op::subtract) = guarded([&] { return of(a - b); });
  at(Op::multiply) = guarded([&] { return of(a * b); });
  at(Op::divide) = guarded([&] { return of(a / b); });
  at(Op::compare) = {0, 0, static_cast<std::uint64_t>(compare_numbers(a, b))};
  at(Op::store_single) = guarded([&] {
    return Outcome{0, 0, bit_cast<std::uint32_t>(Single(a).value())};
  });
  at(Op::rint) = of(rint(a));
  at(Op::trunc) = of(trunc(a));
  at(Op::floor) = of(floor_int(a));
  at(Op::to_integer) = guarded([&] { return Outcome{0, 0, static_cast<std::uint64_t>(to_integer(a))}; });
  at(Op::from_integer) = of(Extended(static_cast<int>(o.integer)));
  at(Op::from_single) = of(Extended(bit_cast<float>(o.single_bits)));
  at(Op::negate) = of(-a);
  at(Op::fabs) = of(fabs(a));
  return out;
}

RoundingCases rounding_cases(const Operands& o) {
  RoundingCases cases{};
  const auto at = [&cases](Op op) -> RoundingCase& { return cases[static_cast<int>(op)]; };
  at(Op::add) = rounding_case<ExtendedFormat>(exact_sum(o.a, o.b, o.b.negative()));
  at(Op::subtract) = rounding_case<ExtendedFormat>(exact_sum(o.a, o.b, !o.b.negative()));
  at(Op::multiply) = rounding_case<ExtendedFormat>(exact_product(o.a, o.b));
  // A quotient carries a single bit below its significand, the rest is
  // sticky: only a tie and a decision by the sticky bit say anything there.
  if (!o.b.is_zero()) at(Op::divide) = rounding_case<ExtendedFormat>(exact_quotient(o.a, o.b));
  if (at(Op::divide) == RoundingCase::beside_half) at(Op::divide) = RoundingCase::inexact;
  at(Op::store_single) = rounding_case<SingleFormat>(exact_value(o.a));
  // rint rounds on its own: a fraction of exactly one half is its tie.
  if (compare_numbers(fabs(o.a - trunc(o.a)), Extended(0.5f)) == Ordering::equal) at(Op::rint) = RoundingCase::tie;
  return cases;
}

std::string_view case_name(RoundingCase c) {
  switch (c) {
    case RoundingCase::exact: return "exact";
    case RoundingCase::inexact: return "inexact";
    case RoundingCase::tie: return "tie";
    case RoundingCase::sticky_tie: return "sticky decides";
    case RoundingCase::beside_half: return "beside half";
  }
  return "?";
}

void Digest::add(const Outcomes& outcomes) {
  const auto mix = [this](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      hash_ ^= (value >> (8 * i)) & 0xFF;
      hash_ *= 0x100000001B3u;
    }
  };
  for (const Outcome& o : outcomes) {
    mix(o.error, 1);
    mix(o.high, 2);
    mix(o.low, 8);
  }
}

}  // namespace gb::console::checks
