// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "console/events.h"
#include "console/library_gaps.h"
#include "console/clock.h"
#include "console/extended.h"
#include "console/int_array.h"
#include "console/random.h"
#include "console/rounding.h"
#include "console/round_step.h"
#include "console/process.h"
#include "console/ports/time.h"

namespace gb::console {
namespace {

// The code that an operation stops the program with, or nothing.
std::optional<ErrorCode> error_of(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const RunTimeError& error) {
    return error.code;
  }
  return std::nullopt;
}

std::uint32_t bits_of(Single s) { return bit_cast<std::uint32_t>(s.value()); }

TEST(RoundInt, NearestWithTiesToEven) {
  struct Case {
    float x;
    int expected;
  };
  const Case cases[] = {{32767.4f, 32767}, {-32768.5f, -32768}, {-0.4f, 0}, {2.5f, 2},
                        {3.5f, 4},         {-2.5f, -2},         {0.5f, 0},  {1.5f, 2},
                        {-32767.6f, -32768}, {0.0f, 0}};
  for (const Case& c : cases) EXPECT_EQ(round_int(Extended(c.x)), c.expected) << c.x;
}

TEST(RoundInt, OutsideSixteenBitsIsOverflow) {
  for (const float x : {32767.5f, 32768.0f, -32768.6f, -40000.0f, 1e30f}) {
    EXPECT_EQ(error_of([x] { (void)round_int(Extended(x)); }), ErrorCode::overflow) << x;
  }
}

TEST(RoundInt, RoundsTheExtendedValueNotItsSingle) {
  // 0.5 + 2^-40 is above the tie only before a store would round it to 0.5.
  EXPECT_EQ(round_int(Extended(0.5f) + Extended(0x1p-40f)), 1);
  EXPECT_EQ(round_int(Extended(Single(Extended(0.5f) + Extended(0x1p-40f)))), 0);
}

// The counted loop gives the indexes that a Single counter stepping from 0
// would, up to a bound of any kind, and stops where the body asks.
TEST(CountFromZero, GivesTheIndexesOfASingleCounter) {
  const auto indexes = [](Single last, int stop_at = -1) {
    std::vector<int> seen;
    const bool stopped = count_from_zero(last, [&](std::int16_t i) {
      seen.push_back(i);
      return i == stop_at;
    });
    EXPECT_EQ(stopped, stop_at >= 0 && !seen.empty() && seen.back() == stop_at);
    return seen;
  };
  EXPECT_EQ(indexes(-1), std::vector<int>{});
  EXPECT_EQ(indexes(-0.0f), std::vector<int>{0});
  EXPECT_EQ(indexes(2.5f), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(indexes(30, 4), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(indexes(32767).size(), 32768u);
  // From 32768 on the counter's round_int overflows.
  struct Case {
    float last;
    std::optional<ErrorCode> error;
  };
  for (const Case c : {Case{32767.5f, std::nullopt}, Case{40000.0f, ErrorCode::overflow}}) {
    int count = 0;
    EXPECT_EQ(error_of([&] { count_from_zero(c.last, [&](std::int16_t) { return ++count, false; }); }), c.error);
    EXPECT_EQ(count, 32768) << c.last;
  }
}

TEST(FloorInt, TowardMinusInfinityWithoutRangeLimit) {
  EXPECT_EQ(floor_int(Extended(-0.5f)), Extended(-1));
  EXPECT_EQ(floor_int(Extended(24.9999985f)), Extended(24));
  EXPECT_EQ(floor_int(Extended(-3)), Extended(-3));
  EXPECT_EQ(floor_int(Extended(1e10f)), Extended(1e10f));  // no 16-bit conversion, no error
  // The largest random value times 25 stays below 25.
  EXPECT_EQ(floor_int(Extended(1.0f - 0x1p-24f) * 25), Extended(24));
}

TEST(Extended, EveryStepRoundsToSixtyFourBitsTiesToEven) {
  // 2^-64 is half a unit in the last place of 1 at a 64-bit significand.
  const Extended one = 1;
  EXPECT_EQ(one + Extended(0x1p-64f), one);  // tie, 1 is even
  const Extended odd = one + Extended(0x1p-63f);
  EXPECT_GT(odd, one);  // kept: more than a double's precision
  EXPECT_EQ(odd + Extended(0x1p-64f), one + Extended(0x1p-62f));  // tie, up to even
  EXPECT_EQ((Extended(3) * Extended(0x1p-64f) + one) - one, Extended(0x1p-62f));
}

TEST(Extended, WholeNumbersByEachRounding) {
  struct Case {
    float x;
    Rounding rounding;
    std::int64_t expected;
  };
  const Case cases[] = {{2.5f, Rounding::nearest_even, 2},   {-3.5f, Rounding::nearest_even, -4},
                        {-2.7f, Rounding::toward_zero, -2},  {-2.2f, Rounding::down, -3},
                        {0x1p-140f, Rounding::down, 0},      {-0x1p-140f, Rounding::down, -1},
                        {0x1p40f, Rounding::nearest_even, std::int64_t{1} << 40}};
  for (const Case& c : cases) EXPECT_EQ(to_integer(Extended(c.x), c.rounding), c.expected) << c.x;
  // A whole zero keeps the sign it had, as the x87 gives it.
  EXPECT_TRUE(rint(Extended(-0.4f)).negative());
  EXPECT_TRUE(trunc(Extended(-0.9f)).negative());
}

TEST(Extended, SixtyFourBitIntegersEndAtTheirRange) {
  const Extended two_to_63 = Extended(0x1p63f);
  EXPECT_EQ(to_integer(-two_to_63), INT64_MIN);
  EXPECT_EQ(to_integer(two_to_63 - 1), INT64_MAX);  // exact: 64 significand bits
  EXPECT_EQ(error_of([&] { (void)to_integer(two_to_63); }), ErrorCode::overflow);
  EXPECT_EQ(error_of([&] { (void)to_integer(-two_to_63 - 1); }), ErrorCode::overflow);
}

TEST(Single, StoreRoundsToNearestTiesToEven) {
  EXPECT_EQ(bits_of(Single(Extended(1) + Extended(0x1p-24f))), 0x3F800000u);  // tie to even
  EXPECT_EQ(bits_of(Single(Extended(1) + Extended(0x1p-23f) + Extended(0x1p-24f))),
            0x3F800002u);  // tie, up to even
  EXPECT_EQ(bits_of(Single(Extended(1) + Extended(0x1p-24f) + Extended(0x1p-60f))),
            0x3F800001u);  // just above the tie
  // Below the normal range the store keeps the subnormal quantum 2^-149.
  EXPECT_EQ(bits_of(Single(Extended(0x1p-149f) * Extended(0.5f))), 0x00000000u);  // tie to even
  EXPECT_EQ(bits_of(Single(Extended(0x1p-149f) * Extended(1.5f))), 0x00000002u);  // tie, up to even
  EXPECT_EQ(bits_of(Single(-(Extended(0x1p-126f) * Extended(0.75f)))), 0x80600000u);
  EXPECT_EQ(bits_of(Single(0.2f)), 0x3E4CCCCDu);
  EXPECT_EQ(bits_of(Single(1.8f)), 0x3FE66666u);
  EXPECT_EQ(bits_of(Single(3.14f)), 0x4048F5C3u);
}

// The inline store and round_int against the general rounding, on values
// near every edge of their short paths: ties and carries in the dropped
// bits, the ends of the normal binary32 range, 2^15, one half, and values
// without their integer bit.  An error must be the same error.
TEST(InlineConversions, AgreeWithTheGeneralRounding) {
  const std::uint64_t significands[] = {
      0x8000000000000000u, 0xFFFFFF8000000000u, 0xFFFFFFFFFFFFFFFFu, 0x8000018000000000u,
      0x8000008000000000u, 0x8000008000000001u, 0xC000000000000000u, 0xFFFF800000000000u,
      0xFFFF000000000001u, 0x7FFFFFFFFFFFFFFFu, 0x0000000000000001u, 0xA3D70A3D70A3D70Au};
  std::uint64_t lcg = 1998;
  std::vector<Extended> values;
  for (int exponent = -160; exponent <= 160; ++exponent) {
    for (const bool negative : {false, true}) {
      const auto sign_exponent = static_cast<std::uint16_t>((negative ? 0x8000 : 0) |
                                                            (Extended::exponent_bias + exponent));
      for (const std::uint64_t s : significands) values.push_back(Extended::from_bits(sign_exponent, s));
      for (int i = 0; i < 20; ++i) {
        lcg = lcg * 6364136223846793005u + 1442695040888963407u;
        values.push_back(Extended::from_bits(sign_exponent, lcg | 0x8000000000000000u));
      }
    }
  }
  values.push_back(Extended::from_bits(0x8000, 0));
  values.push_back(Extended::from_bits(0, 0));
  const auto outcome = [](const std::function<std::int64_t()>& f) -> std::pair<std::int64_t, int> {
    try {
      return {f(), -1};
    } catch (const RunTimeError& error) {
      return {0, static_cast<int>(error.code)};
    }
  };
  for (const Extended x : values) {
    SCOPED_TRACE(testing::Message() << std::hex << x.sign_exponent() << " " << x.significand());
    EXPECT_EQ(outcome([x] { return bits_of(Single(x)); }), outcome([x] { return bits_of(round_single(x)); }));
    EXPECT_EQ(outcome([x] { return round_int(x); }), outcome([x] { return by_fields::round_int_general(x.sign_exponent(), x.significand()); }));
  }
}

// Sums and differences of short significands (every Single, small integers)
// take a short path; against the general sum, bit for bit, on pairs around
// its edges: exponents 39 and 40 places apart, carries out of 64 bits,
// cancellation to +0 and to a few bits, signs, the ends of the exponent
// range, and operands with more than 24 bits, which take the general path.
TEST(Extended, ShortSumsAndSumsWithAZeroAgreeWithTheGeneralSum) {
  std::vector<Extended> values;
  const float floats[] = {1.0f, 1.5f, 0.1f, 3.0f, 16777215.0f, 0.99999994f, 130.0f, 2.2f, 0x1.fffffep-1f};
  for (int shift = -45; shift <= 45; shift += 1) {
    for (const float f : floats) {
      values.push_back(Extended(std::ldexp(f, shift)));
      values.push_back(-Extended(std::ldexp(f, shift)));
    }
  }
  for (const int i : {0, 1, 5, 10, 320, 16777216}) values.push_back(Extended(i));
  values.push_back(Extended(FLT_MAX));
  values.push_back(Extended(0x1p-149f));
  values.push_back(Extended::from_bits(0x7FFD, 0x8000000000000000u));  // the top of the range
  values.push_back(Extended::from_bits(0x7FFE, 0xFFFFFF0000000000u));
  values.push_back(Extended::from_bits(0x0040, 0x8000000000000000u));  // the low end of the short path
  values.push_back(Extended::from_bits(0x003F, 0xC000000000000000u));
  values.push_back(Extended::from_bits(0x3FFF, 0x8000000000000001u));  // more than 24 bits
  values.push_back(Extended::from_bits(0x3FFF, 0xFFFFFF8000000000u));
  // Zeros of both signs beside values that are not normal, which a sum with
  // a zero leaves to the general route.
  values.push_back(-Extended(0));
  values.push_back(Extended::from_bits(0x0000, 0x0000000000000001u));
  values.push_back(Extended::from_bits(0x8000, 0x4000000000000000u));
  values.push_back(Extended::from_bits(0x3FFF, 0x4000000000000000u));  // no integer bit
  const auto outcome = [](auto sum) -> std::pair<std::uint64_t, std::uint16_t> {
    try {
      const Extended e = sum();
      return {e.significand(), e.sign_exponent()};
    } catch (const RunTimeError& error) {
      return {0, static_cast<std::uint16_t>(0xFFFF - static_cast<int>(error.code))};
    }
  };
  for (const Extended a : values) {
    for (const Extended b : values) {
      for (const bool subtract : {false, true}) {
        const bool b_negative = b.negative() != subtract;
        const auto short_path = outcome([&] { return subtract ? a - b : a + b; });
        const auto general = outcome([&] { return round_extended(exact_sum(a, b, b_negative)); });
        if (short_path != general)
          FAIL() << std::hex << a.sign_exponent() << " " << a.significand() << (subtract ? " - " : " + ")
                 << b.sign_exponent() << " " << b.significand();
      }
    }
  }
}

TEST(Compare, UsesTheUnstoredExtendedValue) {
  const Extended sum = Extended(0.2f) + 1;
  EXPECT_EQ(compare_numbers(sum, Single(1.2f)), Ordering::less);
  EXPECT_EQ(compare_numbers(Single(sum), Single(1.2f)), Ordering::equal);
  EXPECT_EQ(compare_numbers(Single(1.2f), sum), Ordering::greater);
  EXPECT_TRUE(sum < Single(1.2f));
  EXPECT_TRUE(sum != Single(1.2f));
  EXPECT_FALSE(sum >= Single(1.2f));
}

TEST(Failures, OverflowAndDivisionStopTheProgram) {
  const Extended huge = Extended(3e38f) * 10;  // fine as an extended value
  EXPECT_EQ(error_of([huge] { (void)Single(huge); }), ErrorCode::overflow);
  EXPECT_EQ(error_of([] { (void)Single(Extended(FLT_MAX) * 1); }), std::nullopt);
  EXPECT_EQ(error_of([] { (void)Single(-(Extended(FLT_MAX) * 2)); }), ErrorCode::overflow);
  EXPECT_EQ(error_of([] {
              Extended x = 3e38f;
              for (int i = 0; i < 10; ++i) x = x * x;  // past the extended range
            }),
            ErrorCode::overflow);
  EXPECT_EQ(error_of([] { (void)(Extended(1) / Extended(0)); }), ErrorCode::division_by_zero);
  EXPECT_EQ(error_of([] { (void)(Extended(0) / Extended(0)); }), ErrorCode::division_by_zero);
}

TEST(Random, FirstValuesFromTheStartState) {
  struct Step {
    std::uint32_t state;
    float approx;
  };
  const Step steps[] = {{0xB49EC3, 0.7055475f}, {0x888E7A, 0.5334240f}, {0x945B55, 0.5795186f}};
  Random random;
  EXPECT_EQ(random.state(), 0x050000u);
  for (const Step& step : steps) {
    const Single value = random.random_unit();
    EXPECT_EQ(random.state(), step.state);
    EXPECT_EQ(value.value(), static_cast<float>(step.state) * 0x1p-24f);
    EXPECT_NEAR(value.value(), step.approx, 5e-8);
  }
}

TEST(Random, ValuesStayBelowOne) {
  Random random;
  random.set_state(0xC4C4EC);  // the state before FFFFFF, the largest
  EXPECT_EQ(random.random_unit().value(), 1.0f - 0x1p-24f);
}

TEST(Random, SeedReplacesTheUpperSixteenBits) {
  struct Case {
    double seed;
    std::uint32_t expected;
  };
  const Case cases[] = {{0.0, 0x0000A7}, {1.0, 0x3FF0A7}, {43200.5, 0x58F5A7}, {-1.0, 0xBFF0A7}};
  for (const Case& c : cases) {
    Random random;
    random.set_state(0x1234A7);
    random.seed_random(c.seed);
    EXPECT_EQ(random.state(), c.expected) << c.seed;
  }
}

struct FixedTime final : ports::TimeSource {
  ports::TimeOfDay now;
  std::vector<float> seeds;
  ports::TimeOfDay time_of_day() override { return now; }
  std::optional<float> next_seed() override {
    if (seeds.empty()) return std::nullopt;
    const float seed = seeds.front();
    seeds.erase(seeds.begin());
    return seed;
  }
};

struct SeedLog final : Events {
  std::vector<float> values;
  void seed_read(Single value) override { values.push_back(value.value()); }
};

TEST(Clock, SecondsSinceMidnightRoundedToSingle) {
  struct Case {
    ports::TimeOfDay now;
    float expected;
  };
  const Case cases[] = {{{12, 0, 0, 50}, 43200.5f},
                        {{23, 59, 59, 99}, 86400.0f - 1.0f / 128},
                        {{0, 0, 0, 1}, 0.01f},
                        {{9, 5, 3, 7}, 32703.07f}};
  for (const Case& c : cases) {
    FixedTime time;
    time.now = c.now;
    Clock clock(time);
    EXPECT_EQ(clock.timer_seconds().value(), c.expected) << c.now.hours << ":" << c.now.minutes;
  }
}

TEST(Clock, SeedingFromNoonAndHalfASecond) {
  FixedTime time;
  time.now = {12, 0, 0, 50};
  Clock clock(time);
  Random random;
  random.seed_random(clock.timer_seconds().value());
  EXPECT_EQ(random.state(), 0x58F500u);  // 40E5 xor 1810, low byte 0 at the first seed
}

TEST(Clock, DictatedSeedsComeFirstAndEveryReadingIsReported) {
  FixedTime time;
  time.now = {12, 0, 0, 50};
  time.seeds = {123.25f};
  SeedLog log;
  Clock clock(time, &log);
  EXPECT_EQ(clock.timer_seconds().value(), 123.25f);
  EXPECT_EQ(clock.timer_seconds().value(), 43200.5f);
  EXPECT_EQ(log.values, (std::vector<float>{123.25f, 43200.5f}));
}

TEST(IntArray, CreatedOnceWithZeros) {
  IntArray array;
  EXPECT_FALSE(array.exists());
  array.dim_int_array(0, 30);
  ASSERT_TRUE(array.exists());
  EXPECT_EQ(array.size(), 31);
  for (std::int16_t i = 0; i <= 30; ++i) EXPECT_EQ(array[i], 0);
  array[30] = -7;
  EXPECT_EQ(array[30], -7);
  EXPECT_EQ(error_of([&] { array.dim_int_array(0, 30); }), ErrorCode::duplicate_definition);
  EXPECT_EQ(array[30], -7);  // the failed second creation left it alone
}

TEST(IntArray, UpperBelowLowerIsSubscriptOutOfRange) {
  IntArray array;
  EXPECT_EQ(error_of([&] { array.dim_int_array(0, -1); }), ErrorCode::subscript_out_of_range);
  EXPECT_FALSE(array.exists());
  array.dim_int_array(0, 0);  // one element is allowed
  EXPECT_EQ(array.size(), 1);
}

}  // namespace
}  // namespace gb::console
