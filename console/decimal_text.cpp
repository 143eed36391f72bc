// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/decimal_text.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

namespace gb::console {

namespace {

// value × 10^exponent, with count decimal digits in value.
struct Digits {
  std::uint32_t value;
  int count;
  int exponent;
};

constexpr std::uint32_t power_of_ten(int n) {
  std::uint32_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

std::to_chars_result copy_out(char* first, char* last, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc{}};
}

// The count significant digits nearest to magnitude, as printf rounds them.
Digits nearest_digits(float magnitude, int count) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*e", count - 1, static_cast<double>(magnitude));
  Digits d{0, count, 0};
  const char* c = text;
  for (; *c != 'e'; ++c) {
    if (*c != '.') d.value = d.value * 10 + static_cast<std::uint32_t>(*c - '0');
  }
  d.exponent = static_cast<int>(std::strtol(c + 1, nullptr, 10)) - (count - 1);
  return d;
}

float read_back(Digits d) {
  char text[32];
  std::snprintf(text, sizeof text, "%ue%d", static_cast<unsigned>(d.value), d.exponent);
  return std::strtof(text, nullptr);
}

Digits next_up(Digits d) {
  if (++d.value == power_of_ten(d.count)) {
    d.value = power_of_ten(d.count - 1);
    ++d.exponent;
  }
  return d;
}

Digits next_down(Digits d) {
  if (d.value-- == power_of_ten(d.count - 1)) {
    d.value = power_of_ten(d.count) - 1;
    --d.exponent;
  }
  return d;
}

// The digits of that count nearest to magnitude that read back as it, if any.
// When the nearest do not, the interval that reads back reaches further on
// the other side of magnitude (at a power of two it is lopsided), so only the
// neighbour on that side can.
bool round_trip_digits(float magnitude, int count, Digits& found) {
  const Digits nearest = nearest_digits(magnitude, count);
  const float nearest_value = read_back(nearest);
  if (nearest_value == magnitude) {
    found = nearest;
    return true;
  }
  const Digits other = nearest_value > magnitude ? next_down(nearest) : next_up(nearest);
  if (read_back(other) != magnitude) return false;
  found = other;
  return true;
}

// A whole number below 2^24 reads back from its own digits and from no
// shorter ones, since its neighbours are at most 1 apart.
bool whole_digits(float magnitude, Digits& found) {
  if (magnitude >= 16777216.0f || magnitude != std::trunc(magnitude)) return false;
  found = {static_cast<std::uint32_t>(magnitude), 0, 0};
  while (found.value % 10 == 0) {
    found.value /= 10;
    ++found.exponent;
  }
  for (std::uint32_t v = found.value; v != 0; v /= 10) ++found.count;
  return true;
}

// Fewest digits first: if some digits of one count read back, so do digits
// of every larger count, and nine always do.
Digits shortest_digits(float magnitude) {
  Digits found{};
  if (whole_digits(magnitude, found)) return found;
  int low = 1;
  int high = 9;
  while (low < high) {
    const int mid = (low + high) / 2;
    if (round_trip_digits(magnitude, mid, found)) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  round_trip_digits(magnitude, low, found);
  return found;
}

int exponent_length(int e) { return e <= -100 || e >= 100 ? 3 : 2; }

struct Text {
  std::array<char, 64> data;
  std::size_t size = 0;
  void push(char c) { data[size++] = c; }
  void push_zeros(int n) {
    while (n-- > 0) push('0');
  }
  std::string_view view() const { return {data.data(), size}; }
};

void push_fixed(Text& text, std::string_view digits, int exponent) {
  const int count = static_cast<int>(digits.size());
  const int point = count + exponent;  // digits before the decimal point
  if (exponent >= 0) {
    for (char c : digits) text.push(c);
    text.push_zeros(exponent);
  } else if (point > 0) {
    for (int i = 0; i < count; ++i) {
      if (i == point) text.push('.');
      text.push(digits[static_cast<std::size_t>(i)]);
    }
  } else {
    text.push('0');
    text.push('.');
    text.push_zeros(-point);
    for (char c : digits) text.push(c);
  }
}

void push_scientific(Text& text, std::string_view digits, int exponent) {
  const int e = exponent + static_cast<int>(digits.size()) - 1;
  text.push(digits[0]);
  if (digits.size() > 1) {
    text.push('.');
    for (char c : digits.substr(1)) text.push(c);
  }
  char tail[8];
  const int n = std::snprintf(tail, sizeof tail, "e%c%02d", e < 0 ? '-' : '+', std::abs(e));
  for (int i = 0; i < n; ++i) text.push(tail[i]);
}

}  // namespace

std::to_chars_result shortest_text_by_printf(char* first, char* last, float value) {
  if (std::isinf(value)) return copy_out(first, last, value < 0 ? "-inf" : "inf");
  if (std::isnan(value)) return copy_out(first, last, std::signbit(value) ? "-nan" : "nan");
  Text text;
  if (std::signbit(value)) text.push('-');
  const float magnitude = std::fabs(value);
  if (magnitude == 0.0f) {
    text.push('0');
    return copy_out(first, last, text.view());
  }
  const Digits d = shortest_digits(magnitude);
  char digit_text[12];
  const int count = std::snprintf(digit_text, sizeof digit_text, "%u", static_cast<unsigned>(d.value));
  const std::string_view digits(digit_text, static_cast<std::size_t>(count));
  const int point = count + d.exponent;
  const int fixed_length = d.exponent >= 0 ? point : point > 0 ? count + 1 : 2 - point + count;
  const int scientific_length =
      count + (count > 1 ? 1 : 0) + 2 + exponent_length(point - 1);
  if (fixed_length <= scientific_length && d.exponent >= 0) {
    // A whole number in fixed notation is written exactly, not as its
    // shortest digits padded with zeros.
    char whole[24];
    const int n = std::snprintf(whole, sizeof whole, "%llu", static_cast<unsigned long long>(magnitude));
    push_fixed(text, {whole, static_cast<std::size_t>(n)}, 0);
  } else if (fixed_length <= scientific_length) {
    push_fixed(text, digits, d.exponent);
  } else {
    push_scientific(text, digits, d.exponent);
  }
  return copy_out(first, last, text.view());
}

std::to_chars_result scientific_text_by_printf(char* first, char* last, double value, int precision) {
  char text[512];
  const int n = std::snprintf(text, sizeof text, "%.*e", precision, value);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof text) return {last, std::errc::value_too_large};
  return copy_out(first, last, {text, static_cast<std::size_t>(n)});
}

#if defined(__cpp_lib_to_chars)

std::to_chars_result shortest_text(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}

std::to_chars_result scientific_text(char* first, char* last, double value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::scientific, precision);
}

#else

std::to_chars_result shortest_text(char* first, char* last, float value) {
  return shortest_text_by_printf(first, last, value);
}

std::to_chars_result scientific_text(char* first, char* last, double value, int precision) {
  return scientific_text_by_printf(first, last, value, precision);
}

#endif

}  // namespace gb::console
