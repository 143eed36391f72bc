// SPDX-License-Identifier: GPL-2.0-or-later
// How the sound reaches the player's ear: straight from the band-limited
// wave, or through the small speaker of a PC case.
#pragma once

#include <array>

namespace gb::host {

enum class SpeakerModel { pc, clean };

// A small paper cone in a PC case: it hardly moves air below about 120 Hz
// and its cone and the case's grille damp everything above about 4.3 kHz.
// Each edge is a third-order Butterworth filter (the bilinear transform of
// the analogue prototype, its corner prewarped), so the pass band is flat
// and the square wave's harsh upper harmonics are gone, as on the machine.
class PcSpeakerResponse {
 public:
  static constexpr double low_corner_hz = 120.0;
  static constexpr double high_corner_hz = 4300.0;

  explicit PcSpeakerResponse(int sample_rate);

  double process(double x);

 private:
  // One section: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
  struct Section {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double process(double x);
  };

  // High-pass: first order and second order; low-pass the same.
  std::array<Section, 4> sections_;
};

}  // namespace gb::host
