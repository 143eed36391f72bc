// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <version>

#include "console/decimal_text.h"
#include "console/library_gaps.h"

namespace gb::console {
namespace {

// Runs two writers of scientific decimal text, scientific_text and
// scientific_text_without_to_chars, against exact digits and, where the library has std::to_chars,
// against its output. The helper takes the writer as an argument and cuts the text at the returned
// end. Its 200 characters leave room for 120 decimals with sign and exponent.
std::string scientific_with(decltype(&scientific_text) writer, double value, int precision) {
  char text[200];
  const auto result = writer(text, text + sizeof text, value, precision);
  EXPECT_EQ(result.ec, std::errc{});
  return {text, result.ptr};
}

TEST(DecimalText, ScientificDigitsAreExact) {
  struct Case {
    std::uint32_t bits;
    int precision;
    const char* text;
  };
  const Case cases[] = {
      {0x3dcccccdu, 16, "1.0000000149011612e-01"},
      {0x00000001u, 16, "1.4012984643248171e-45"},
      {0x00000001u, 120,
       "1.40129846432481707092372958328991613128026194187651577175706828388979108268586060148663818"
       "8362121582031250000000000000000e-45"},
      {0x7f7fffffu, 120,
       "3.40282346638528859811704183484516925440000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000e+38"},
  };
  for (const Case& c : cases) {
    // Widening a float to double is exact, so the digits are those of the single itself.
    const double value = bit_cast<float>(c.bits);
    EXPECT_EQ(scientific_with(scientific_text, value, c.precision), c.text);
    EXPECT_EQ(scientific_with(scientific_text_without_to_chars, value, c.precision), c.text);
  }
}

TEST(DecimalText, AShortBufferIsReportedAndNotOverrun) {
  for (auto writer : {&scientific_text, &scientific_text_without_to_chars}) {
    char text[8] = "#######";
    const auto result = writer(text, text + 4, 1234.5, 3);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    // The text ends at the array's closing zero; even a terminator written one place too far would
    // leave it empty.
    EXPECT_EQ(std::string(text + 4), "###");
  }
}

#if defined(__cpp_lib_to_chars)
// Where the library writes these texts itself, the printf-made ones used
// elsewhere must be byte for byte the same, over bit patterns spread across
// every exponent.
TEST(DecimalText, PrintfTextsEqualToCharsOverSpreadSingles) {
  int mismatches = 0;
  // The counter has 64 bits because a 32-bit one could not reach the bound. Each step adds one to
  // both 16-bit halves, so every sign and exponent occurs.
  for (std::uint64_t bits = 0; bits < (1ull << 32); bits += 65537) {
    const double value = bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (std::isnan(value)) continue;
    for (int precision : {16, 120}) {
      char expected[200];
      const auto end = std::to_chars(expected, expected + sizeof expected, value,
                                     std::chars_format::scientific, precision).ptr;
      if (scientific_with(scientific_text_without_to_chars, value, precision) != std::string(expected, end)) {
        // Details of the first ten are enough; the rest are just counted.
        if (++mismatches <= 10) ADD_FAILURE() << "scientific of " << std::hex << bits;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}
#endif

}  // namespace
}  // namespace gb::console
