// SPDX-License-Identifier: GPL-2.0-or-later
// The sine of an arc's angle on the angles where it is hardest to get right:
// next to a multiple of pi/2, where the reduction cancels nearly every bit;
// next to pi/4, where the series needs the most terms; and where the sine
// lies a hair from a tie between two extended values.  Each expected value
// is |sin(angle - quarters x pi/2)| worked out to 300 bits and rounded to 64
// (the decimal in the comment), not the function's own arithmetic.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "console/library_gaps.h"
#include "console/sine.h"

namespace gb::console {
namespace {

struct HardAngle {
  std::uint32_t angle;  // binary32 bits
  int quarters;
  std::uint16_t sign_exponent;
  std::uint64_t significand;
};

class QuarterSine : public testing::TestWithParam<HardAngle> {};

TEST_P(QuarterSine, IsTheTrueValueRoundedToNearest) {
  const HardAngle& c = GetParam();
  const Extended got = quarter_sine(Single(bit_cast<float>(c.angle)), c.quarters);
  EXPECT_EQ(got.sign_exponent(), c.sign_exponent) << std::hex << c.angle;
  EXPECT_EQ(got.significand(), c.significand) << std::hex << c.angle;
}

INSTANTIATE_TEST_SUITE_P(
    Angles, QuarterSine,
    testing::Values(
        HardAngle{0x3FC90FDB, 1, 16358, 13528019964031033959u},  // 4.371139000186241438857289e-8
        HardAngle{0x3FC90FDA, 1, 16359, 11682734091694021384u},  // 7.54978995489187499694803e-8
        HardAngle{0x40490FDB, 2, 16359, 13528019964031021035u},  // 8.742278000372474525842166e-8
        HardAngle{0x40490FDA, 2, 16360, 11682734091693988089u},  // 1.509957990978370696060039e-7
        HardAngle{0x4096CBE4, 3, 16356, 14762286978696045925u},  // 1.192488045480603464245557e-8
        HardAngle{0x40C90FDA, 4, 16361, 11682734091693854907u},  // 3.019915981956706965483541e-7
        HardAngle{0x40C90FDB, 4, 16360, 13528019964030969339u},  // 1.748455600074488223670503e-7
        HardAngle{0x3F490FDB, 1, 16382, 13043817540251075059u},  // 0.7071067657322372128151125
        HardAngle{0x3F490FDA, 0, 16382, 13043817332942348963u},  // 0.7071067544940086524025624
        // Within 1.5 millionths of the last place from a tie: two just above it,
        // two just below.
        HardAngle{0x3F3D8624, 0, 16382, 12442884997283819609u},  // 0.6745301473021203579008998
        HardAngle{0x40187DAB, 2, 16382, 12693942963231106484u},  // 0.6881400269071123690530195
        HardAngle{0x40AE60E6, 3, 16382, 12396666386499467627u},  // 0.6720246313910375388067913
        HardAngle{0x401C9AB8, 2, 16382, 11808057835295967996u}),  // 0.6401160978931185600350212
    [](const testing::TestParamInfo<HardAngle>& info) {
      return "angle_" + std::to_string(info.index);
    });

}  // namespace
}  // namespace gb::console
