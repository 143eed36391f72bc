// SPDX-License-Identifier: GPL-2.0-or-later
// How delicate a rounding is, which decides the sample draws, and the file of
// recorded outcomes: what is written reads back, and a bad file is refused
// with the place of the fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "console/round_step.h"
#include "console/tests/golden_records.h"
#include "testing/temp_dir.h"

namespace gb::console::checks {
namespace {

// Checks how an unrounded result is placed against the rounding halfway point, and that a recorded
// run survives being written and read. The rounding tests build operands from raw bits, so each
// exact result lies at a known distance from a tie. For the file tests, small_run feeds each
// draw's outcomes to both the digests and the sample chooser. GoldenFileTest then writes that run,
// or a hand-made faulty text, to a temporary path and reads it again.
constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;

// With only the integer bit set the significand is 1.0, so the biased exponent alone gives the
// value. The sum of bias and exponent must stay within 15 bits, or it would run into the sign bit.
Extended power_of_two(int exponent) {
  return Extended::from_bits(static_cast<std::uint16_t>(Extended::exponent_bias + exponent), integer_bit);
}

TEST(RoundingCase, TellsWhereTheExactResultLiesAgainstHalfway) {
  const Extended one = power_of_two(0);
  // The lowest significand bit weighs 2^-63 here, so this is 1 + 2^-63, the next extended value
  // above 1.
  const Extended one_and_last = Extended::from_bits(Extended::exponent_bias, integer_bit | 1);
  struct Case {
    const char* what;
    Unrounded exact;
    RoundingCase expected;
  };
  // From 1 up to 2 the last place is 2^-63 and halfway is 2^-64; from 2 up to 4 both double. The
  // product case is 2 + 2^-63 - 2^-126, which is 2^-126 short of halfway. A true third argument to
  // exact_sum makes the second operand negative.
  const Case cases[] = {
      {"1 + 1", exact_sum(one, one, false), RoundingCase::exact},
      {"1 + 2^-64, halfway", exact_sum(one, power_of_two(-64), false), RoundingCase::tie},
      {"1 + 2^-64 + 2^-127, the sticky bit decides",
       exact_sum(one, Extended::from_bits(Extended::exponent_bias - 64, integer_bit | 1), false),
       RoundingCase::sticky_tie},
      {"1 + 2^-66, well below halfway", exact_sum(one, power_of_two(-66), false), RoundingCase::inexact},
      // (1 + 2^-63) - 2^-64 (1 + 2^-63): a borrow takes it just below halfway.
      {"a borrow beside halfway",
       exact_sum(one_and_last, Extended::from_bits(Extended::exponent_bias - 64, integer_bit | 1), true),
       RoundingCase::beside_half},
      {"(2 - 2^-63)(1 + 2^-63), one unit below halfway",
       exact_product(Extended::from_bits(Extended::exponent_bias, ~std::uint64_t{0}), one_and_last),
       RoundingCase::beside_half},
      {"3 / 1", exact_quotient(Extended(3), one), RoundingCase::exact},
  };
  for (const Case& c : cases) EXPECT_EQ(rounding_case<ExtendedFormat>(c.exact), c.expected) << c.what;
  // The store rounds at 24 bits: 1 + 2^-24 is its tie.
  EXPECT_EQ(rounding_case<SingleFormat>(exact_value(Extended(1) + power_of_two(-24))), RoundingCase::tie);
  // 0.2f already has a 24-bit significand, so storing it drops no bits, although decimal 0.2 has
  // no finite binary form.
  EXPECT_EQ(rounding_case<SingleFormat>(exact_value(Extended(0.2f))), RoundingCase::exact);
}

TEST(RoundingCase, NamesTheDelicateOperationsOfADraw) {
  Operands o;
  o.a = Extended(2.5f);
  o.b = power_of_two(-63);  // 2.5 + 2^-63 is halfway between two extended values
  const RoundingCases cases = rounding_cases(o);
  EXPECT_EQ(cases[static_cast<int>(Op::add)], RoundingCase::tie);
  // 2.5 - 2^-63 stays between 2 and 4, where the last place is 2^-62, so the difference is a tie
  // too.
  EXPECT_EQ(cases[static_cast<int>(Op::subtract)], RoundingCase::tie);
  EXPECT_EQ(cases[static_cast<int>(Op::rint)], RoundingCase::tie);
  // Multiplying by a power of two changes only the exponent.
  EXPECT_EQ(cases[static_cast<int>(Op::multiply)], RoundingCase::exact);
  EXPECT_EQ(cases[static_cast<int>(Op::store_single)], RoundingCase::exact);
}

class GoldenFileTest : public ::testing::Test {
 protected:
  // The temporary stream is closed at the end of the statement, so the text is on file before
  // read_golden opens it. Opening truncates, so each case replaces the one before.
  void write_text(const std::string& text) { std::ofstream(path_) << text; }

  // Must stay declared before path_, whose initializer calls it.
  test_support::TempDir dir_;
  std::string path_ = dir_.path("golden_records_test.txt");
};

// A small recorded run: every draw is offered, as the writer does.
GoldenFile small_run(long count) {
  GoldenFile golden;
  OperandSource source(Family::sparse);
  BlockDigests digests;
  SampleChooser chooser(Family::sparse, count);
  for (long i = 0; i < count; ++i) {
    const Operands o = source.next();
    const Outcomes outcomes = software_outcomes(o);
    digests.add(outcomes);
    chooser.offer(i, o, outcomes);
  }
  // Digest and samples are taken only after the loop, once every draw has been added.
  golden.families.push_back(digests.result(Family::sparse));
  golden.samples = chooser.chosen();
  return golden;
}

TEST_F(GoldenFileTest, WhatIsWrittenReadsBack) {
  const long count = 2500;  // two whole blocks and a part
  const GoldenFile written = small_run(count);
  ASSERT_EQ(written.families[0].blocks.size(), 3u);
  ASSERT_TRUE(write_golden(written, path_));
  std::string error;
  const auto read = read_golden(path_, error);
  ASSERT_TRUE(read) << error;
  ASSERT_EQ(read->families.size(), 1u);
  EXPECT_EQ(read->families[0].digest, written.families[0].digest);
  EXPECT_EQ(read->families[0].blocks, written.families[0].blocks);
  ASSERT_EQ(read->samples.size(), written.samples.size());
  bool delicate_sample = false;
  for (std::size_t i = 0; i < read->samples.size(); ++i) {
    const Sample& r = read->samples[i];
    const Sample& w = written.samples[i];
    EXPECT_EQ(r.index, w.index);
    ASSERT_EQ(r.outcomes.size(), w.outcomes.size());
    for (std::size_t k = 0; k < r.outcomes.size(); ++k) {
      EXPECT_EQ(r.outcomes[k].op, w.outcomes[k].op);
      EXPECT_EQ(r.outcomes[k].outcome, w.outcomes[k].outcome);
    }
    // An index off the even stride can only come from a delicate draw. The count must be at least
    // evenly_spaced, or the stride is zero and the remainder undefined.
    if (r.index % (count / SampleChooser::evenly_spaced) != 0) delicate_sample = true;
  }
  EXPECT_TRUE(delicate_sample) << "the samples are only the evenly spaced ones";
}

TEST_F(GoldenFileTest, RefusesABadFileNamingTheLine) {
  const std::string digest = "digest sparse 1500 0123456789ABCDEF\n";
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"an unknown record", digest + "blocks sparse 0 00000001 00000002\nfoo sparse 1\n", ":3: not a digest"},
      {"blocks before their digest", "blocks sparse 0 00000001\n" + digest, ":1: not a digest"},
      {"blocks out of order", digest + "blocks sparse 1 00000001\n", ":2: not a digest"},
      {"a block digest that is no hex number", digest + "blocks sparse 0 0000000G 00000001\n", ":2: not a digest"},
      {"too few block digests", digest + "blocks sparse 0 00000001\n", "sparse has 1 block digests, not 2"},
      {"a sample beyond the draws",
       digest + "blocks sparse 0 00000001 00000002\nsample sparse 1500 3FFF:8000000000000000 "
                "3FFF:8000000000000000 1 3F800000 add=0:4000:8000000000000000\n",
       ":3: not a digest"},
      {"a sample of an unknown operation",
       digest + "blocks sparse 0 00000001 00000002\nsample sparse 3 3FFF:8000000000000000 "
                "3FFF:8000000000000000 1 3F800000 sum=0:4000:8000000000000000\n",
       ":3: not a digest"},
      {"no digests", "# nothing\n", "no digests"},
  };
  for (const Case& c : cases) {
    write_text(c.text);
    std::string error;
    EXPECT_FALSE(read_golden(path_, error)) << c.what;
    EXPECT_NE(error.find(path_), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  EXPECT_FALSE(read_golden(path_ + ".missing", error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace gb::console::checks
