// SPDX-License-Identifier: GPL-2.0-or-later
// Decimal text of binary floating-point values, exactly as std::to_chars
// writes it.  Traces and recordings write every Single in the shortest form
// that reads back as the same value, so that two builds of the game write the
// same bytes; a standard library without floating-point to_chars gets the same
// text from the C library's printf and strtof, which round correctly.
#pragma once

#include <charconv>

namespace gb::console {

// As std::to_chars(first, last, value): the shortest digits that read back
// as value (the nearest such digits when there are several), in fixed or
// scientific notation, whichever is shorter, fixed on a tie.
std::to_chars_result shortest_text(char* first, char* last, float value);
// As std::to_chars(first, last, value, std::chars_format::scientific, precision).
std::to_chars_result scientific_text(char* first, char* last, double value, int precision);

// The same texts made with printf and strtof; only for a finite value in the
// "C" locale.  Used where the standard library has no floating-point to_chars.
std::to_chars_result shortest_text_by_printf(char* first, char* last, float value);
std::to_chars_result scientific_text_by_printf(char* first, char* last, double value, int precision);

}  // namespace gb::console
