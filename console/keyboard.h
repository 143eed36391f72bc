// SPDX-License-Identifier: GPL-2.0-or-later
// poll_key: at most one waiting key per call, never waiting.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/ports/keys.h"

namespace gb::console {

// Empty, one character code, or byte 0 followed by a scan code.
class KeyString {
 public:
  constexpr KeyString() = default;
  // The one-byte string of a character code; above 255 is "Illegal function call".
  static KeyString chr(std::int16_t code);
  // The one-byte string of a code that is known to be a byte.
  static constexpr KeyString character(std::uint8_t code) { return KeyString(code, 0, 1); }
  // Byte 0, then the scan code.
  static constexpr KeyString extended(std::uint8_t scan) { return KeyString(0, scan, 2); }

  constexpr bool empty() const { return length_ == 0; }
  constexpr int length() const { return length_; }
  constexpr std::uint8_t operator[](int i) const { return bytes_[i]; }
  friend constexpr bool operator==(const KeyString& a, const KeyString& b) {
    return a.length_ == b.length_ && (a.length_ < 1 || a.bytes_[0] == b.bytes_[0]) &&
           (a.length_ < 2 || a.bytes_[1] == b.bytes_[1]);
  }

 private:
  constexpr KeyString(std::uint8_t b0, std::uint8_t b1, std::uint8_t n) : bytes_{b0, b1}, length_(n) {}
  std::array<std::uint8_t, 2> bytes_{};
  std::uint8_t length_ = 0;
};

class Keyboard {
 public:
  explicit Keyboard(ports::KeySource& source);
  KeyString poll_key();

 private:
  ports::KeySource& source_;
};

}  // namespace gb::console
