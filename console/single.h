// SPDX-License-Identifier: GPL-2.0-or-later
// The type of every variable of the game; arithmetic on it is worked out as
// an Extended (console/extended.h) and rounded back only when it is stored.
#pragma once

namespace gb::console {

class Extended;

// IEEE 754 binary32.  A constant is written as a float literal, which is the
// binary32 value nearest to its decimal text (0.2f is 3E4CCCCD hex).
class Single {
 public:
  constexpr Single() = default;
  constexpr Single(float v) : v_(v) {}
  constexpr Single(int v) : v_(static_cast<float>(v)) {}
  Single(double) = delete;  // constants are float literals, see Extended
  // A store: the extended value is rounded to nearest, ties to even.  A value
  // too large for binary32 stops the program with "Overflow".  Inline, in
  // console/extended.h.
  inline Single(Extended e);

  constexpr float value() const { return v_; }

 private:
  float v_ = 0.0f;
};

}  // namespace gb::console
