// SPDX-License-Identifier: GPL-2.0-or-later
// The software extended arithmetic against the x87 itself, operation by
// operation and bit by bit, over every operand family.  With --golden FILE it
// also writes what the x87 gave as the digests and sample records that
// machines without an x87 check themselves against (numbers_golden).  The
// file in the tree is written on x86-64 with the default count:
//
//   numbers_vs_x87 [--count N] [--golden FILE]
//   build/release/console/tests/numbers_vs_x87 --golden console/tests/golden/extended_outcomes.txt
#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/tests/golden_records.h"
#include "console/tests/operand_families.h"

namespace gb::console::checks {
namespace {

// Runs each operand draw through the software arithmetic and through long double on the x87, and
// counts the outcomes that differ in any bit. main reads the options and calls run, which starts a
// fresh operand source for each family, so one family's draws do not depend on another's. Failures
// become error numbers on both sides and compare like values. The exit status is 0 for agreement,
// 1 for mismatches, and 2 for a bad command line or an unwritable golden file.
static_assert(LDBL_MANT_DIG == 64, "the reference is the x87 double-extended format");

// Puts the significand in bytes 0 to 7 and the sign with the exponent in bytes 8 and 9, the x87
// format's layout in memory. Copying bytes keeps the pattern exact, with no conversion that could
// round it; the padding after them is cleared.
long double native(Extended e) {
  long double v = 0;
  std::memset(&v, 0, sizeof v);
  const std::uint64_t significand = e.significand();
  const std::uint16_t sign_exponent = e.sign_exponent();
  std::memcpy(&v, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&v) + 8, &sign_exponent, 2);
  return v;
}

Outcome of(long double v) {
  if (!std::isfinite(v)) return {6, 0, 0};  // overflow, or an invalid operation
  Outcome o;
  std::memcpy(&o.low, &v, 8);
  std::memcpy(&o.high, reinterpret_cast<const char*>(&v) + 8, 2);
  return o;
}

Outcomes x87_outcomes(const Operands& o) {
  const long double a = native(o.a);
  const long double b = native(o.b);
  Outcomes out;
  const auto at = [&out](Op op) -> Outcome& { return out[static_cast<int>(op)]; };
  at(Op::add) = of(a + b);
  at(Op::subtract) = of(a - b);
  at(Op::multiply) = of(a * b);
  // Tested before dividing, so 0 / 0 gives error 11 too, and not the 6 that of() would make of its
  // NaN. A b of -0 also counts as 0.
  at(Op::divide) = b == 0 ? Outcome{11, 0, 0} : of(a / b);
  at(Op::compare) = {0, 0, static_cast<std::uint64_t>(a < b ? Ordering::less : a > b ? Ordering::greater : Ordering::equal)};
  const float single = static_cast<float>(a);
  at(Op::store_single) = std::isinf(single) ? Outcome{6, 0, 0} : Outcome{0, 0, std::bit_cast<std::uint32_t>(single)};
  at(Op::rint) = of(std::rint(a));
  at(Op::trunc) = of(std::trunc(a));
  at(Op::floor) = of(std::floor(a));
  // Rounds first and checks the range afterwards, since converting a value outside int64 is
  // undefined. The upper bound is exclusive: -2^63 fits, while 2^63 - 0.5 is a tie that rounds to
  // the even 2^63 and gives error 6.
  const long double whole = std::rint(a);
  at(Op::to_integer) = whole >= -0x1p63L && whole < 0x1p63L
                           ? Outcome{0, 0, static_cast<std::uint64_t>(static_cast<std::int64_t>(whole))}
                           : Outcome{6, 0, 0};
  at(Op::from_integer) = of(static_cast<long double>(o.integer));
  at(Op::from_single) = of(static_cast<long double>(std::bit_cast<float>(o.single_bits)));
  at(Op::negate) = of(-a);
  at(Op::fabs) = of(std::fabs(a));
  return out;
}

void print_mismatch(Family family, long index, Op op, const Operands& o, const Outcome& soft,
                    const Outcome& x87) {
  std::printf("  %s #%ld %s a=%04X:%016llX b=%04X:%016llX: software %u %04X:%016llX, x87 %u %04X:%016llX\n",
              std::string(family_name(family)).c_str(), index, std::string(op_name(op)).c_str(),
              o.a.sign_exponent(), static_cast<unsigned long long>(o.a.significand()), o.b.sign_exponent(),
              static_cast<unsigned long long>(o.b.significand()), soft.error, soft.high,
              static_cast<unsigned long long>(soft.low), x87.error, x87.high, static_cast<unsigned long long>(x87.low));
}

int run(long count, const char* golden_path) {
  std::fesetround(FE_TONEAREST);  // and the x87 at its default extended precision
  GoldenFile golden;
  long total_mismatches = 0;
  for (const Family family : families) {
    OperandSource source(family);
    BlockDigests digests;
    SampleChooser samples(family, count);
    std::array<long, op_count> mismatches{};
    std::array<long, op_count> errors{};
    int shown = 0;
    for (long i = 0; i < count; ++i) {
      const Operands o = source.next();
      const Outcomes x87 = x87_outcomes(o);
      const Outcomes soft = software_outcomes(o);
      // The digest takes the x87 results, so the golden file records the hardware's answers even
      // where the software differs.
      digests.add(x87);
      if (golden_path != nullptr) samples.offer(i, o, x87);
      for (int k = 0; k < op_count; ++k) {
        if (x87[k].error != 0) ++errors[k];
        if (soft[k] == x87[k]) continue;
        ++mismatches[k];
        // One counter serves the whole family: five mismatches are printed in full, whichever
        // operations they come from, and later ones are just counted.
        if (shown++ < 5) print_mismatch(family, i, static_cast<Op>(k), o, soft[k], x87[k]);
      }
    }
    golden.families.push_back(digests.result(family));
    const std::vector<Sample> chosen = samples.chosen();
    golden.samples.insert(golden.samples.end(), chosen.begin(), chosen.end());
    long family_mismatches = 0;
    std::printf("%-10s %ld operand pairs:", std::string(family_name(family)).c_str(), count);
    for (int k = 0; k < op_count; ++k) {
      family_mismatches += mismatches[k];
      if (mismatches[k] != 0) std::printf(" %s %ld", std::string(op_name(static_cast<Op>(k))).c_str(), mismatches[k]);
    }
    // The indices follow the order of Op: 0 add, 2 multiply, 3 divide, 5 store_single, 9
    // to_integer. Reordering the enum would mislabel these totals.
    std::printf(" -> %ld mismatches (errors raised: add %ld, mul %ld, div %ld, store %ld, to_integer %ld)\n",
                family_mismatches, errors[0], errors[2], errors[3], errors[5], errors[9]);
    total_mismatches += family_mismatches;
  }
  std::printf("total mismatches: %ld\n", total_mismatches);
  // The file is written even after mismatches, and a failed write returns 2 in place of the
  // mismatch status.
  if (golden_path != nullptr && !write_golden(golden, golden_path)) {
    std::fprintf(stderr, "numbers_vs_x87: cannot write %s\n", golden_path);
    return 2;
  }
  return total_mismatches == 0 ? 0 : 1;
}

}  // namespace
}  // namespace gb::console::checks

int main(int argc, char** argv) {
  long count = 200000;
  const char* golden = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last without its value fails this test and ends at the usage message.
    if (arg == "--count" && i + 1 < argc) {
      count = std::stol(argv[++i]);
    } else if (arg == "--golden" && i + 1 < argc) {
      golden = argv[++i];
    } else {
      std::fprintf(stderr, "usage: numbers_vs_x87 [--count N] [--golden FILE]\n");
      return 2;
    }
  }
  return gb::console::checks::run(count, golden);
}
