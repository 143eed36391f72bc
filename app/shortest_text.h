// SPDX-License-Identifier: GPL-2.0-or-later
// The shortest decimal text of a binary32, exactly as std::to_chars writes
// it.  Traces and recordings write every Single in the shortest form that
// reads back as the same value, so that two builds of the game write the same
// bytes, also with a standard library that has no floating-point to_chars.
#pragma once

#include <charconv>

namespace gb::app {

// As std::to_chars(first, last, value): the shortest digits that read back
// as value (the nearest such digits when there are several), in fixed or
// scientific notation, whichever is shorter, fixed on a tie.
std::to_chars_result shortest_text(char* first, char* last, float value);

// The same text where the standard library has no floating-point to_chars:
// the shortest digits found exactly in 128-bit integers, or far out in the
// range with printf and strtof, which round correctly.  For the "C" locale,
// which the program never leaves.
std::to_chars_result shortest_text_without_to_chars(char* first, char* last, float value);

}  // namespace gb::app
