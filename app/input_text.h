// SPDX-License-Identifier: GPL-2.0-or-later
// Text that comes from outside (the command line, a key script): the number
// forms it may hold, and how a bad piece of it is shown back to the user.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gb::app {

// Decimal digits, optionally signed, with an optional fraction and exponent:
// the decimal numbers that strtof reads, without its hexadecimal, infinity
// and NaN forms.
bool is_decimal_number(std::string_view text);

// A whole number in decimal digits only, optionally after a '-': no octal,
// no hexadecimal, no blanks.  How it failed when it is not one.
struct WholeNumber {
  enum class Fault { none, not_a_number, out_of_range };
  std::int64_t value = 0;
  Fault fault = Fault::none;
};
WholeNumber parse_whole_number(std::string_view text, std::int64_t low, std::int64_t high);

// The text in single quotes, safe to print on a terminal: bytes outside
// printable ASCII (NUL, ESC, ...) and the backslash and quote are written as
// \xHH, \\ and \', and the quoted text is cut after about `limit` characters
// and marked with "...".
std::string quote_safely(std::string_view text, std::size_t limit = 40);
// A whole message that may hold text from outside (a library's error naming
// a value), escaped as quote_safely does but unquoted, and cut after `limit`.
std::string show_safely(std::string_view text, std::size_t limit = 300);
// A number's text, already known to hold digits and letters only, shown
// unquoted but cut after `limit` characters like a quoted one.
std::string shorten_number(std::string_view text, std::size_t limit = 40);

}  // namespace gb::app
