// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/input_text.h"

#include <algorithm>
#include <charconv>

#include "host/report.h"

namespace gb::app {

namespace {

// A test of each character, where a search of a set would look each one up
// in the set.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool is_decimal_number(std::string_view text) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

WholeNumber parse_whole_number(std::string_view text, std::int64_t low, std::int64_t high) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_digit))
    return {0, WholeNumber::Fault::not_a_number};
  std::int64_t value = 0;
  // from_chars reads base 10 only, so a leading 0 is a decimal digit too.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high)
    return {0, WholeNumber::Fault::out_of_range};
  return {value, WholeNumber::Fault::none};
}

namespace {

// The text with the backslash and the quote escaped.
std::string quoted_text(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    if (ch == '\\' || ch == '\'') out += '\\';
    out += ch;
  }
  return out;
}

}  // namespace

std::string quote_safely(std::string_view text, std::size_t limit) {
  std::string out = "'";
  const bool whole = host::append_printable(out, quoted_text(text.substr(0, 4 * limit)), limit);
  out += whole ? "'" : "'...";
  return out;
}

std::string shorten(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  return std::string(text.substr(0, limit)) + "...";
}

}  // namespace gb::app
