// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <version>

#include "app/shortest_text.h"
#include "console/library_gaps.h"

namespace gb::app {
namespace {

using console::bit_cast;

using Writer = std::to_chars_result (*)(char*, char*, float);

std::string shortest_with(Writer writer, float value) {
  char text[64];
  const auto result = writer(text, text + sizeof text, value);
  EXPECT_EQ(result.ec, std::errc{});
  return {text, result.ptr};
}

// What std::to_chars writes, where it exists, for values that exercise each
// rule: fixed against scientific by length, fixed on a tie, whole numbers
// above 2^24 written exactly, two shortest digits equally near (the even
// one), and powers of two whose nearest digits fall just outside the values
// that read back, near the middle of the range and far out.
struct ShortestCase {
  std::uint32_t bits;
  const char* text;
};
constexpr ShortestCase shortest_cases[] = {
    {0x00000000u, "0"},
    {0x80000000u, "-0"},
    {0x3f800000u, "1"},
    {0xc0200000u, "-2.5"},
    {0x42c80000u, "100"},
    {0x49742400u, "1e+06"},
    {0x4996b438u, "1234567"},
    {0x4ceb79a3u, "123456792"},
    {0x4c001d5au, "33584488"},
    {0x4b800000u, "16777216"},
    {0x3dcccccdu, "0.1"},
    {0x3e99999au, "0.3"},
    {0x3a83126fu, "0.001"},
    {0x38d1b717u, "1e-04"},
    {0x3727c5acu, "1e-05"},
    {0x43a04000u, "320.5"},
    {0x56b5e621u, "1e+14"},
    {0x505f8476u, "1.5e+10"},
    {0x7f7fffffu, "3.4028235e+38"},
    {0x00800000u, "1.1754944e-38"},
    {0x00000001u, "1e-45"},
    {0x43ecba00u, "473.45312"},
    {0x0f800000u, "1.2621775e-29"},
    {0x6b000000u, "1.5474251e+26"},
    {0x6c800000u, "1.2379401e+27"},
};

TEST(ShortestText, ShortestSinglesAreWrittenAsToCharsWritesThem) {
  for (const ShortestCase& c : shortest_cases) {
    const float value = bit_cast<float>(c.bits);
    EXPECT_EQ(shortest_with(shortest_text, value), c.text) << std::hex << c.bits;
    EXPECT_EQ(shortest_with(shortest_text_without_to_chars, value), c.text) << std::hex << c.bits;
  }
}

TEST(ShortestText, AShortBufferIsReportedAndNotOverrun) {
  for (Writer writer : {Writer{shortest_text}, Writer{shortest_text_without_to_chars}}) {
    char text[8] = "#######";
    const auto result = writer(text, text + 4, 1234.5f);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(std::string(text + 4), "###");
    EXPECT_EQ(writer(text, text + 5, -2.5f).ec, std::errc{});
    EXPECT_EQ(writer(text, text + 3, -2.5f).ec, std::errc::value_too_large);
    EXPECT_EQ(writer(text, text + 4, -2.5f).ptr, text + 4);
  }
}

// Whole numbers below 10^5 take a short path; the text must stay the one
// worked out digit by digit, on both sides of 10^5 and for -0.
TEST(ShortestText, WholeNumbersTakeTheirShortestText) {
  for (int i = -100010; i <= 100010; ++i) {
    const auto value = static_cast<float>(i);
    ASSERT_EQ(shortest_with(shortest_text, value), shortest_with(shortest_text_without_to_chars, value)) << i;
  }
  for (const float value : {-0.0f, 0.0f, 1e5f, -1e5f, 99999.5f, 123456.0f, 0x1p24f}) {
    EXPECT_EQ(shortest_with(shortest_text, value), shortest_with(shortest_text_without_to_chars, value))
        << value;
  }
}

// Values above 1 with a fraction, below 2^23, take a short path of their
// own; its text must stay the general one: every Single from 1 to 16 (the
// marker's colours), and in each binade on to 2^23 its first and last 2^16
// patterns and patterns spread between them, with both signs.
TEST(ShortestText, FractionsTakeTheirShortestText) {
#if defined(__cpp_lib_to_chars)
  const Writer general = [](char* first, char* last, float value) { return std::to_chars(first, last, value); };
#else
  const Writer general = shortest_text_without_to_chars;
#endif
  int mismatches = 0;
  auto check = [&](std::uint32_t bits) {
    const float value = bit_cast<float>(bits);
    char expected[64], written[64];
    const auto expected_end = general(expected, expected + sizeof expected, value).ptr;
    const auto written_end = shortest_text(written, written + sizeof written, value).ptr;
    if (std::string_view(expected, static_cast<std::size_t>(expected_end - expected)) !=
            std::string_view(written, static_cast<std::size_t>(written_end - written)) &&
        ++mismatches <= 10) {
      ADD_FAILURE() << "shortest of " << std::hex << bits;
    }
  };
  const std::uint32_t one = bit_cast<std::uint32_t>(1.0f), sixteen = bit_cast<std::uint32_t>(16.0f);
  for (std::uint32_t bits = one; bits <= sixteen; ++bits) check(bits);
  constexpr std::uint32_t binade = 1u << 23, edge = 1u << 16, sign = 1u << 31;
  for (std::uint32_t start = sixteen; start < bit_cast<std::uint32_t>(0x1p23f); start += binade) {
    for (std::uint32_t i = 0; i < edge; ++i) {
      for (const std::uint32_t bits : {start + i, start + binade - 1 - i, start + edge + i * 61}) {
        check(bits);
        check(bits | sign);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

#if defined(__cpp_lib_to_chars)
// Where the library writes these texts itself, the printf-made ones used
// elsewhere must be byte for byte the same, over bit patterns spread across
// every exponent and the whole numbers and fractions that the game keeps.
TEST(ShortestText, PrintfTextsEqualToCharsOverSpreadSingles) {
  int mismatches = 0;
  auto check = [&](std::uint32_t bits) {
    const float value = bit_cast<float>(bits);
    if (std::isnan(value)) return;
    char expected[64];
    const auto end = std::to_chars(expected, expected + sizeof expected, value).ptr;
    if (shortest_with(shortest_text_without_to_chars, value) != std::string(expected, end)) {
      if (++mismatches <= 10) ADD_FAILURE() << "shortest of " << std::hex << bits;
    }
  };
  for (std::uint64_t bits = 0; bits < (1ull << 32); bits += 4099) check(static_cast<std::uint32_t>(bits));
  for (int i = -40000; i <= 40000; ++i) {
    check(bit_cast<std::uint32_t>(static_cast<float>(i)));
    check(bit_cast<std::uint32_t>(static_cast<float>(i) / 64.0f));
    check(bit_cast<std::uint32_t>(static_cast<float>(i) * 0.1f));
  }
  EXPECT_EQ(mismatches, 0);
}
#endif

}  // namespace
}  // namespace gb::app
