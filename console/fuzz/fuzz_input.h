// SPDX-License-Identifier: GPL-2.0-or-later
// The bytes of one fuzz input, taken in order as the values a target needs;
// past the end every value is 0.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace gb::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ == size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::int16_t int16() {
    const auto low = byte();
    return static_cast<std::int16_t>(low | byte() << 8);
  }
  // Any finite binary32 value: the number model never holds a NaN or an infinity.
  float single() {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(byte()) << (8 * i);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
  }
  // Up to `limit` bytes as text.
  std::string_view text(std::size_t limit) {
    const std::size_t n = std::min<std::size_t>(byte() % (limit + 1), size_ - at_);
    const std::string_view t(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return t;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A broken invariant: the reason on standard error, then a crash that the
// fuzzer keeps as a finding.
[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

}  // namespace gb::fuzz
