// SPDX-License-Identifier: GPL-2.0-or-later
// Operands for checking the extended arithmetic bit for bit, drawn from a
// fixed seed by integer steps only, so that every machine draws the same ones.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/extended.h"
#include "console/rounding.h"
#include "console/round_step.h"

namespace gb::console::checks {

enum class Family { uniform, nearby, sparse, game, range_ends };
constexpr std::array<Family, 5> families = {Family::uniform, Family::nearby, Family::sparse,
                                            Family::game, Family::range_ends};
std::string_view family_name(Family family);

// One draw: two extended operands, an integer and a binary32 pattern.
struct Operands {
  Extended a;
  Extended b;
  std::int32_t integer = 0;
  std::uint32_t single_bits = 0;
};

// The operands of one family, in a fixed order from a fixed seed.
class OperandSource {
 public:
  explicit OperandSource(Family family);
  Operands next();

 private:
  std::uint64_t draw();
  Operands uniform();
  Operands nearby();
  Operands sparse();
  Operands game();
  Operands range_ends();
  Extended any_extended();
  std::uint32_t finite_single_bits();

  Family family_;
  std::uint64_t state_;
};

// Every operation of the number model that is checked, applied to one draw.
enum class Op {
  add, subtract, multiply, divide, compare, store_single, rint, trunc, floor,
  to_integer, from_integer, from_single, negate, fabs,
};
constexpr int op_count = 14;
std::string_view op_name(Op op);

// What an operation gave: a value, or the run-time error it stopped with.
struct Outcome {
  std::uint8_t error = 0;        // 0, or the error number (6 overflow, 11 division by zero)
  std::uint16_t high = 0;        // sign and exponent of an extended result
  std::uint64_t low = 0;         // its significand, or a binary32, integer or ordering
  bool operator==(const Outcome&) const = default;
};
using Outcomes = std::array<Outcome, op_count>;

Outcomes software_outcomes(const Operands& operands);

// How delicate each operation's rounding is for one draw; exact for the
// operations that do not round.
using RoundingCases = std::array<RoundingCase, op_count>;
RoundingCases rounding_cases(const Operands& operands);
std::string_view case_name(RoundingCase c);

// The cases where a rounding fault shows, and the place of each among them
// (-1 for exact and inexact).
constexpr std::array<RoundingCase, 3> delicate_cases = {RoundingCase::tie, RoundingCase::sticky_tie,
                                                        RoundingCase::beside_half};
constexpr int delicate_slot(RoundingCase c) {
  for (int slot = 0; slot < 3; ++slot) {
    if (delicate_cases[slot] == c) return slot;
  }
  return -1;
}

// FNV-1a over the outcomes, draw after draw.
class Digest {
 public:
  void add(const Outcomes& outcomes);
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325u;
};

}  // namespace gb::console::checks
