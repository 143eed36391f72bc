// SPDX-License-Identifier: GPL-2.0-or-later
// The digits of PRINT's numbers, exactly as std::to_chars writes them, also
// with a standard library that has no floating-point to_chars.
#pragma once

#include <charconv>

namespace gb::console {

// As std::to_chars(first, last, value, std::chars_format::scientific, precision).
std::to_chars_result scientific_text(char* first, char* last, double value, int precision);

// The same text where the standard library has no floating-point to_chars:
// printf's digits, which are exact.  For the "C" locale, which the program
// never leaves.
std::to_chars_result scientific_text_without_to_chars(char* first, char* last, double value, int precision);

}  // namespace gb::console
