// SPDX-License-Identifier: GPL-2.0-or-later
// What the x87 gave for the operand families, small enough to keep in the
// tree and fine enough to locate a mismatch: per family a digest of all
// outcomes and one per block of draws, and sample draws with the outcomes of
// the operations whose rounding is delicate for them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/tests/operand_families.h"

namespace gb::console::checks {

constexpr long draws_per_block = 1000;
constexpr long blocks_for(long count) { return (count + draws_per_block - 1) / draws_per_block; }

struct FamilyDigests {
  Family family;
  long count;
  std::uint64_t digest;
  std::vector<std::uint32_t> blocks;  // blocks_for(count) of them
};

// The digest of every outcome of a family and of each block of its draws.
class BlockDigests {
 public:
  void add(const Outcomes& outcomes);
  FamilyDigests result(Family family) const;

 private:
  Digest all_;
  Digest block_;
  long count_ = 0;
  std::vector<std::uint32_t> blocks_;
};

struct RecordedOutcome {
  Op op;
  Outcome outcome;
};

struct Sample {
  Family family;
  long index;
  Operands operands;
  std::vector<RecordedOutcome> outcomes;
};

struct GoldenFile {
  std::vector<FamilyDigests> families;
  std::vector<Sample> samples;
};

// Chooses the sample draws of one family while its draws are made: a few
// evenly spaced ones with every outcome, and for each operation that rounds
// a few draws, spread over the run by reservoir sampling from a fixed seed,
// where it meets a tie, where the sticky bit decides, and where the exact
// result lies one unit beside halfway.
class SampleChooser {
 public:
  SampleChooser(Family family, long count);
  void offer(long index, const Operands& operands, const Outcomes& outcomes);
  // The chosen draws in order, one sample per draw.
  std::vector<Sample> chosen() const;

  static constexpr int evenly_spaced = 4;
  static constexpr int per_case = 8;

 private:
  struct Pick {
    long index;
    Operands operands;
    RecordedOutcome outcome;
  };
  struct Reservoir {
    long seen = 0;
    std::vector<Pick> picks;
  };

  Family family_;
  long count_;
  std::uint64_t state_ = 0x243F6A8885A308D3u;
  std::vector<Sample> spaced_;
  std::array<std::array<Reservoir, 3>, op_count> reservoirs_{};
};

// Written whole or not at all.
bool write_golden(const GoldenFile& golden, const std::string& path);
// The records, or nothing with the file and line of the first bad one in error.
std::optional<GoldenFile> read_golden(const std::string& path, std::string& error);

std::string outcome_text(const Outcome& o);
std::string extended_text(Extended e);

}  // namespace gb::console::checks
