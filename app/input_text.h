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

// A value quoted in a message is cut after quote_limit characters, a whole
// message after message_limit.
inline constexpr std::size_t quote_limit = 40;
inline constexpr std::size_t message_limit = 300;

// The text in single quotes, the backslash and the quote in it written as
// \\ and \', made printable (host::printable), and cut once `limit`
// characters are shown, marked with "...".  Made printable here, the message
// holding it may be kept as a C string, which a NUL would end; printable
// changes nothing that it has made printable, so host::report shows the
// value as it is here.
std::string quote_safely(std::string_view text, std::size_t limit = quote_limit);
// The text cut after `limit` characters and marked with "...": a number's
// text, which holds digits and letters only and is shown unquoted, or a
// whole message that holds text from outside (a library's error naming a
// value, 10 MB of it).
std::string shorten(std::string_view text, std::size_t limit);

}  // namespace gb::app
