// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/speaker_response.h"

#include <cmath>
#include <numbers>

namespace gb::host {

namespace {

// The second-order part of a third-order Butterworth filter: its poles lie
// 60 degrees off the real axis, a quality factor of exactly 1.
constexpr double butterworth3_q = 1.0;

// tan(pi f / fs): the analogue corner that the bilinear transform maps onto
// f exactly.
double prewarped(double hz, int sample_rate) { return std::tan(std::numbers::pi * hz / sample_rate); }

}  // namespace

PcSpeakerResponse::PcSpeakerResponse(int sample_rate) {
  const double kh = prewarped(low_corner_hz, sample_rate);
  const double kl = prewarped(high_corner_hz, sample_rate);
  auto& [high1, high2, low1, low2] = sections_;

  high1.b0 = 1.0 / (1.0 + kh);
  high1.b1 = -high1.b0;
  high1.a1 = (kh - 1.0) / (kh + 1.0);

  const double nh = 1.0 / (1.0 + kh / butterworth3_q + kh * kh);
  high2.b0 = nh;
  high2.b1 = -2.0 * nh;
  high2.b2 = nh;
  high2.a1 = 2.0 * (kh * kh - 1.0) * nh;
  high2.a2 = (1.0 - kh / butterworth3_q + kh * kh) * nh;

  low1.b0 = kl / (1.0 + kl);
  low1.b1 = low1.b0;
  low1.a1 = (kl - 1.0) / (kl + 1.0);

  const double nl = 1.0 / (1.0 + kl / butterworth3_q + kl * kl);
  low2.b0 = kl * kl * nl;
  low2.b1 = 2.0 * low2.b0;
  low2.b2 = low2.b0;
  low2.a1 = 2.0 * (kl * kl - 1.0) * nl;
  low2.a2 = (1.0 - kl / butterworth3_q + kl * kl) * nl;
}

double PcSpeakerResponse::process(double x) {
  for (Section& s : sections_) x = s.process(x);
  return x;
}

double PcSpeakerResponse::Section::process(double x) {
  double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
  // A decay into the subnormal range is silence; it would only cost time.
  if (std::fabs(y) < 1e-30) y = 0.0;
  x2 = x1;
  x1 = x;
  y2 = y1;
  y1 = y;
  return y;
}

}  // namespace gb::host
