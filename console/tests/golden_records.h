// SPDX-License-Identifier: GPL-2.0-or-later
// What the x87 gave for the operand families: one digest per family and a
// few sample draws with every outcome, so that a mismatch can be located.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/tests/operand_families.h"

namespace gb::console::checks {

struct FamilyDigest {
  Family family;
  long count;
  std::uint64_t digest;
};

struct Sample {
  Family family;
  long index;
  Operands operands;
  Outcomes outcomes;
};

struct GoldenFile {
  std::vector<FamilyDigest> digests;
  std::vector<Sample> samples;
};

constexpr long samples_per_family = 20;
inline bool is_sample(long index, long count) {
  const long stride = count / samples_per_family;
  return stride > 0 && index % stride == 0;
}

// Written whole or not at all.
bool write_golden(const GoldenFile& golden, const std::string& path);
// The records, or nothing with the file and line of the first bad one in error.
std::optional<GoldenFile> read_golden(const std::string& path, std::string& error);

}  // namespace gb::console::checks
