// SPDX-License-Identifier: GPL-2.0-or-later
// Measurements on rendered speaker samples.
#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace gb::host::testing {

// Sample indices where the wave swings through zero, with hysteresis so that
// the residue of silence never counts.
inline std::vector<std::size_t> swings(const std::vector<float>& s, float threshold) {
  std::vector<std::size_t> at;
  int side = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const int now = s[i] > threshold ? 1 : s[i] < -threshold ? -1 : side;
    if (now != side && side != 0) at.push_back(i);
    side = now;
  }
  return at;
}

inline double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// The amplitude at one frequency (Goertzel on a Hann-windowed stretch).
inline double amplitude_at(const std::vector<float>& s, std::size_t from, std::size_t to,
                           double hz, double rate) {
  const double w = 2.0 * std::numbers::pi * hz / rate;
  const double coeff = 2.0 * std::cos(w);
  const auto n = static_cast<double>(to - from);
  double s1 = 0.0;
  double s2 = 0.0;
  for (std::size_t i = from; i < to; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i - from) / n);
    const double s0 = hann * s[i] + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return 4.0 * std::sqrt(std::max(power, 0.0)) / n;  // the Hann window's gain is 1/2
}

}  // namespace gb::host::testing
