// SPDX-License-Identifier: GPL-2.0-or-later
// The software extended arithmetic against what the x87 gave for the same
// operand families, for machines that have no x87 to ask.
//
//   numbers_golden FILE
#include <cinttypes>
#include <cstdio>
#include <string>

#include "console/tests/golden_records.h"

namespace gb::console::checks {
namespace {

int mismatching_samples(const GoldenFile& golden, Family family, long count) {
  int mismatches = 0;
  OperandSource source(family);
  for (long i = 0; i < count; ++i) {
    const Operands o = source.next();
    for (const Sample& s : golden.samples) {
      if (s.family != family || s.index != i) continue;
      if (s.operands.a.sign_exponent() != o.a.sign_exponent() || s.operands.a.significand() != o.a.significand() ||
          s.operands.b.sign_exponent() != o.b.sign_exponent() || s.operands.b.significand() != o.b.significand() ||
          s.operands.integer != o.integer || s.operands.single_bits != o.single_bits) {
        std::printf("  %s #%ld: the operands differ: the draws are not those recorded\n",
                    std::string(family_name(family)).c_str(), i);
        ++mismatches;
        continue;
      }
      const Outcomes soft = software_outcomes(o);
      for (int k = 0; k < op_count; ++k) {
        if (soft[k] == s.outcomes[k]) continue;
        std::printf("  %s #%ld %s: got %u:%04X:%016" PRIX64 ", recorded %u:%04X:%016" PRIX64 "\n",
                    std::string(family_name(family)).c_str(), i, std::string(op_name(static_cast<Op>(k))).c_str(),
                    soft[k].error, soft[k].high, soft[k].low, s.outcomes[k].error, s.outcomes[k].high,
                    s.outcomes[k].low);
        ++mismatches;
      }
    }
  }
  return mismatches;
}

int check(const GoldenFile& golden) {
  int failed = 0;
  for (const FamilyDigest& d : golden.digests) {
    OperandSource source(d.family);
    Digest digest;
    for (long i = 0; i < d.count; ++i) digest.add(software_outcomes(source.next()));
    const bool same = digest.value() == d.digest;
    std::printf("%-10s %ld operand pairs: digest %016" PRIX64 " %s\n", std::string(family_name(d.family)).c_str(),
                d.count, digest.value(), same ? "matches" : "DIFFERS from the recorded one");
    if (same) continue;
    ++failed;
    std::printf("  %d of the sample outcomes differ\n", mismatching_samples(golden, d.family, d.count));
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace gb::console::checks

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: numbers_golden FILE\n");
    return 2;
  }
  std::string error;
  const auto golden = gb::console::checks::read_golden(argv[1], error);
  if (!golden) {
    std::fprintf(stderr, "numbers_golden: %s\n", error.c_str());
    return 2;
  }
  return gb::console::checks::check(*golden);
}
