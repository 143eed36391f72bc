// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/shortest_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "console/library_gaps.h"
#include "console/round_step.h"

namespace gb::app {

namespace {

using console::bit_cast;
using console::Wide;

// value × 10^exponent.
struct Digits {
  std::uint64_t value;
  int exponent;
};

std::to_chars_result copy_out(char* first, char* last, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc{}};
}

constexpr int widest_power_of_ten = 38;
constexpr std::array<Wide, widest_power_of_ten + 1> powers_of_ten = [] {
  std::array<Wide, widest_power_of_ten + 1> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

constexpr int widest_narrow_power_of_ten = 19;
constexpr std::array<std::uint64_t, widest_narrow_power_of_ten + 1> narrow_powers_of_ten = [] {
  std::array<std::uint64_t, widest_narrow_power_of_ten + 1> p{};
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint64_t>(powers_of_ten[i]);
  return p;
}();

// A bound on the bits of 10^n (log2 10 < 3.322).
constexpr int bits_of_power_of_ten(int n) { return n * 3322 / 1000 + 1; }

// The values that read back as one binary32: low..high around mid, all in
// units of 2^unit, ends included when its significand is even (strtof
// rounds a tie to even).  Below a power of two the next value down is half
// as far away, so the interval is lopsided there.
struct ReadBackInterval {
  Wide low;
  Wide mid;
  Wide high;
  int unit;
  bool ends_included;
};

ReadBackInterval read_back_interval(float magnitude) {
  const std::uint32_t bits = bit_cast<std::uint32_t>(magnitude);
  const int biased = static_cast<int>(bits >> 23);
  const std::uint32_t fraction = bits & 0x7FFFFFu;
  const std::uint32_t significand = biased == 0 ? fraction : fraction | 0x800000u;
  const int exponent = biased == 0 ? -149 : biased - 150;
  const bool lopsided = fraction == 0 && biased > 1;
  return {Wide{significand} * 4 - (lopsided ? 1 : 2), Wide{significand} * 4,
          Wide{significand} * 4 + 2, exponent - 2, significand % 2 == 0};
}

// Whether digits_at(interval, k) works within 128 bits.
bool fits_wide(const ReadBackInterval& r, int k) {
  const int scale_up = std::max(r.unit, 0) + bits_of_power_of_ten(std::max(-k, 0));
  const int scale_down = std::max(-r.unit, 0) + bits_of_power_of_ten(std::max(k, 0));
  return std::max(-k, 0) <= widest_power_of_ten && std::max(k, 0) <= widest_power_of_ten &&
         27 + scale_up <= 126 && scale_down <= 126;
}

// A divisor 10^ten × 2^shift that fits in 64 bits.  Its power of two
// divides as a shift, so that only the power of ten is a division, and
// none where it is 1, as it is for most of the game's values.
struct NarrowDivisor {
  std::uint64_t value;
  std::uint64_t ten;
  int shift;
};
std::uint64_t quotient(std::uint64_t x, const NarrowDivisor& d) {
  return d.ten == 1 ? x >> d.shift : (x >> d.shift) / d.ten;
}
std::uint64_t divisor_value(const NarrowDivisor& d) { return d.value; }
Wide quotient(Wide x, Wide d) { return x / d; }
Wide divisor_value(Wide d) { return d; }

// The digits d nearest to mid / down with d × down within low..high, if any.
template <typename Unsigned, typename Divisor>
bool digits_between(Unsigned low, Unsigned mid, Unsigned high, const Divisor& down, bool ends_included,
                    std::uint64_t& found) {
  const Unsigned below = quotient(low, down), above = quotient(high, down);
  const Unsigned size = divisor_value(down);
  const Unsigned first = below + (low - below * size != 0 || !ends_included ? 1 : 0);
  const Unsigned last = above - (high - above * size == 0 && !ends_included ? 1 : 0);
  if (first > last) return false;
  Unsigned nearest = quotient(mid, down);
  const Unsigned twice_rest = (mid - nearest * size) * 2;
  if (twice_rest > size || (twice_rest == size && nearest % 2 == 1)) ++nearest;  // a tie to even
  found = static_cast<std::uint64_t>(std::clamp(nearest, first, last));
  return true;
}

// 10^ten × 2^shift in 64 bits, if it stays below 2^bits.
bool narrow_scale(int ten, int shift, int bits, NarrowDivisor& scale) {
  if (ten > widest_narrow_power_of_ten || shift >= bits) return false;
  const std::uint64_t power = narrow_powers_of_ten[static_cast<std::size_t>(ten)];
  if (power >= std::uint64_t{1} << (bits - shift)) return false;
  scale = {power << shift, power, shift};
  return true;
}

// The digits d nearest to the value with d × 10^k reading back as it, if any.
bool digits_at(const ReadBackInterval& r, int k, std::uint64_t& found) {
  const int up_shift = std::max(r.unit, 0), up_ten = std::max(-k, 0);
  const int down_shift = std::max(-r.unit, 0), down_ten = std::max(k, 0);
  // The values that the game keeps are small enough for 64 bits: an
  // interval end is under 2^27, so times a scale up under 2^37 fits, and
  // twice a rest under 2^63 does.  There each step is an instruction or
  // two, not a call to a long 128-bit routine: the same digits, much sooner.
  NarrowDivisor up{}, down{};
  if (narrow_scale(up_ten, up_shift, 37, up) && narrow_scale(down_ten, down_shift, 63, down)) {
    const auto narrow = [](Wide w) { return static_cast<std::uint64_t>(w); };
    return digits_between(narrow(r.low) * up.value, narrow(r.mid) * up.value, narrow(r.high) * up.value, down,
                          r.ends_included, found);
  }
  const Wide wide_up = (Wide{1} << up_shift) * powers_of_ten[static_cast<std::size_t>(up_ten)];
  const Wide wide_down = (Wide{1} << down_shift) * powers_of_ten[static_cast<std::size_t>(down_ten)];
  return digits_between(r.low * wide_up, r.mid * wide_up, r.high * wide_up, wide_down, r.ends_included, found);
}

// The shortest digits come from the largest power of ten at which some digits
// read back.  Digits exist at 10^-8 of the value's own power of ten, since
// the interval is wider than that, and none at 10^2 above it.
bool shortest_digits_exactly(float magnitude, Digits& shortest) {
  const ReadBackInterval r = read_back_interval(magnitude);
  const int estimate = static_cast<int>(std::floor(std::log10(static_cast<double>(magnitude))));
  int low = estimate - 9;
  int high = estimate + 2;
  if (!fits_wide(r, low) || !fits_wide(r, high)) return false;
  while (high - low > 1) {
    const int mid = (low + high) / 2;
    std::uint64_t ignored = 0;
    (digits_at(r, mid, ignored) ? low : high) = mid;
  }
  digits_at(r, low, shortest.value);
  shortest.exponent = low;
  return true;
}

// Far out in the range the exact search would need more than 128 bits; there
// printf's correctly rounded digits are tried at each count, and strtof says
// whether they read back.
float read_back(Digits d) {
  char text[40];
  std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(d.value), d.exponent);
  return std::strtof(text, nullptr);
}

Digits nearest_digits(float magnitude, int count) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", count - 1, static_cast<double>(magnitude));
  Digits d{0, 0};
  const char* c = text;
  for (; *c != 'e'; ++c) {
    if (*c != '.') d.value = d.value * 10 + static_cast<std::uint64_t>(*c - '0');
  }
  d.exponent = static_cast<int>(std::strtol(c + 1, nullptr, 10)) - (count - 1);
  return d;
}

// The next smaller decimal of count digits.
Digits next_down(Digits d, int count) {
  const auto smallest = static_cast<std::uint64_t>(powers_of_ten[static_cast<std::size_t>(count - 1)]);
  if (d.value-- == smallest) {
    d.value = smallest * 10 - 1;
    --d.exponent;
  }
  return d;
}

// When the nearest digits do not read back, only their neighbour on the far
// side of the value can: the interval reaches further there.
bool round_trip_digits(float magnitude, int count, Digits& found) {
  const Digits nearest = nearest_digits(magnitude, count);
  const float nearest_value = read_back(nearest);
  if (nearest_value == magnitude) {
    found = nearest;
    return true;
  }
  const Digits other =
      nearest_value > magnitude ? next_down(nearest, count) : Digits{nearest.value + 1, nearest.exponent};
  if (read_back(other) != magnitude) return false;
  found = other;
  return true;
}

Digits shortest_digits_by_printf(float magnitude) {
  Digits found{};
  for (int count = 1; !round_trip_digits(magnitude, count, found); ++count) {
  }
  return found;
}

// Most values the game keeps are whole numbers.  Below 2^24 one reads back
// from its own digits and from no fewer, its neighbours being at most 1 away.
bool whole_digits(float magnitude, Digits& d) {
  if (magnitude >= 16777216.0f || magnitude != std::trunc(magnitude)) return false;
  d = {static_cast<std::uint64_t>(magnitude), 0};
  return true;
}

Digits shortest_digits(float magnitude) {
  Digits d{};
  if (!whole_digits(magnitude, d) && !shortest_digits_exactly(magnitude, d)) {
    d = shortest_digits_by_printf(magnitude);
  }
  while (d.value % 10 == 0) {  // a whole number, or a neighbour one up
    d.value /= 10;
    ++d.exponent;
  }
  return d;
}

// The digits of value at text; their count.
template <std::size_t size>
std::size_t integer_text(char (&text)[size], std::uint64_t value) {
  return static_cast<std::size_t>(std::to_chars(text, text + size, value).ptr - text);
}

struct Text {
  std::array<char, 64> data;
  std::size_t size = 0;
  void push(char c) { data[size++] = c; }
  void push(std::string_view s) {
    for (char c : s) push(c);
  }
  void push_zeros(int n) {
    while (n-- > 0) push('0');
  }
  std::string_view view() const { return {data.data(), size}; }
};

// Fixed notation of digits × 10^exponent, exponent < 0.
void push_fraction(Text& text, std::string_view digits, int exponent) {
  const int point = static_cast<int>(digits.size()) + exponent;  // digits before the decimal point
  if (point > 0) {
    text.push(digits.substr(0, static_cast<std::size_t>(point)));
    text.push('.');
    text.push(digits.substr(static_cast<std::size_t>(point)));
  } else {
    text.push("0.");
    text.push_zeros(-point);
    text.push(digits);
  }
}

void push_scientific(Text& text, std::string_view digits, int exponent) {
  const int e = exponent + static_cast<int>(digits.size()) - 1;
  text.push(digits[0]);
  if (digits.size() > 1) {
    text.push('.');
    text.push(digits.substr(1));
  }
  text.push(e < 0 ? "e-" : "e+");
  if (std::abs(e) < 10) text.push('0');
  char power[4];
  text.push({power, integer_text(power, static_cast<std::uint64_t>(std::abs(e)))});
}

int exponent_length(int e) { return e <= -100 || e >= 100 ? 3 : 2; }

}  // namespace

std::to_chars_result shortest_text_without_to_chars(char* first, char* last, float value) {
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
  char digit_text[24];
  const std::string_view digits(digit_text, integer_text(digit_text, d.value));
  const int count = static_cast<int>(digits.size());
  const int point = count + d.exponent;
  const int fixed_length = d.exponent >= 0 ? point : point > 0 ? count + 1 : 2 - point + count;
  const int scientific_length = count + (count > 1 ? 1 : 0) + 2 + exponent_length(point - 1);
  if (fixed_length > scientific_length) {
    push_scientific(text, digits, d.exponent);
  } else if (d.exponent >= 0) {
    // A whole number in fixed notation is written exactly, not as its
    // shortest digits padded with zeros.
    char whole[24];
    text.push({whole, integer_text(whole, static_cast<std::uint64_t>(magnitude))});
  } else {
    push_fraction(text, digits, d.exponent);
  }
  return copy_out(first, last, text.view());
}

namespace {

// A whole number below 10^5 in magnitude, but not -0: its digits in fixed
// notation are never longer than the scientific form (10000 and 1e+04 tie,
// and a tie is fixed), so they are the shortest text.  Most values of a
// trace are such numbers, and an integer is much quicker to write.
bool small_whole_number(float value) {
  return value > -100000.0f && value < 100000.0f &&
         value == static_cast<float>(static_cast<int>(value)) && !(value == 0 && std::signbit(value));
}

// A value from 1 up to 2^23 with a fraction, as the marker's colour is:
// its shortest text is in fixed notation, the point after its whole digits,
// since the scientific form adds at least four characters.  Its significand
// has at most 24 bits, and the values that read back as it, scaled up by
// 10^places with places at most 8, fit in 64 bits, so whether digits lie
// among them at a place count is a multiplication and a shift.  No whole
// number lies among those values (every whole number below 2^24 is a Single
// of its own), so the fewest places with digits give the shortest text, and
// those digits end in no zero.
bool fraction_text(char* first, char* last, float value, std::to_chars_result& result) {
  const std::uint32_t bits = bit_cast<std::uint32_t>(value) & 0x7FFFFFFFu;
  const int biased = static_cast<int>(bits >> 23);
  if (biased < 127 || biased > 149) return false;
  // In halves of a unit in the last place: no power of two has a fraction,
  // so the values that read back lie evenly on both sides.
  const int shift = 151 - biased;
  const std::uint64_t significand = (bits & 0x7FFFFFu) | 0x800000u;
  if ((significand & ((std::uint64_t{1} << (shift - 1)) - 1)) == 0) return false;  // a whole number
  // strtof rounds a tie to even, so the ends read back when the significand
  // is even; when it is odd, digits must lie strictly inside.
  const std::uint64_t outside = significand % 2;
  const std::uint64_t low = significand * 2 - 1, mid = significand * 2, high = significand * 2 + 1;
  struct Range {
    std::uint64_t least, most;
  };
  const auto digits_at = [&](int places) {
    const std::uint64_t scale = narrow_powers_of_ten[static_cast<std::size_t>(places)];
    return Range{((low * scale - 1 + outside) >> shift) + 1, (high * scale - outside) >> shift};
  };
  // Digits surely lie among values two halves wide at the first place count
  // whose step is narrower, 10^-places < 2^(1 - shift); the fewest places are
  // at most that, and seldom fewer.
  int places = (shift - 1) * 30103 / 100000 + 1;
  while (places > 1) {
    const Range fewer = digits_at(places - 1);
    if (fewer.least > fewer.most) break;
    --places;
  }
  const Range range = digits_at(places);
  // The digits nearest the value, a tie to even.
  const std::uint64_t scaled_mid = mid * narrow_powers_of_ten[static_cast<std::size_t>(places)];
  std::uint64_t nearest = scaled_mid >> shift;
  const std::uint64_t rest = scaled_mid - (nearest << shift), half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && nearest % 2 == 1)) ++nearest;
  nearest = std::clamp(nearest, range.least, range.most);
  // Written from the last digit back, the point after `places` of them: a
  // few instructions a digit, where copies of a length known only now would
  // each start a string move.
  const std::size_t sign = value < 0 ? 1 : 0;
  std::size_t whole_digits = 1;
  for (std::uint64_t whole = nearest / narrow_powers_of_ten[static_cast<std::size_t>(places)]; whole >= 10;
       whole /= 10) {
    ++whole_digits;
  }
  const std::size_t length = sign + whole_digits + 1 + static_cast<std::size_t>(places);
  if (static_cast<std::size_t>(last - first) < length) {
    result = {last, std::errc::value_too_large};
    return true;
  }
  char* at = first + length;
  const auto push_digit = [&] {
    *--at = static_cast<char>('0' + nearest % 10);
    nearest /= 10;
  };
  for (int i = 0; i < places; ++i) push_digit();
  *--at = '.';
  while (nearest != 0) push_digit();
  if (sign != 0) *--at = '-';
  result = {first + length, std::errc{}};
  return true;
}

}  // namespace

std::to_chars_result shortest_text(char* first, char* last, float value) {
  if (small_whole_number(value)) return std::to_chars(first, last, static_cast<int>(value));
  if (std::to_chars_result result{}; fraction_text(first, last, value, result)) return result;
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value);
#else
  return shortest_text_without_to_chars(first, last, value);
#endif
}

}  // namespace gb::app
