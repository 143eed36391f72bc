// SPDX-License-Identifier: GPL-2.0-or-later
// What the program tells the player on standard error: one line,
// "gravelbouncer: " and the message.  Messages quote what came from outside
// (a file name, an option's value, a library's words), which may hold escape
// sequences that would retitle or clear the terminal; they are made
// printable here, once, and nowhere else.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gb::host {

// The text with every byte that a terminal would act on written as \xHH:
// the control characters (C0, DEL, and C1 as UTF-8 encodes them) and every
// byte that is not part of well-formed UTF-8.  Other UTF-8 (a name with
// accents) stays as it is, and so does the backslash.
std::string printable(std::string_view text);
// Appends as much of the text as printable() shows in at most `limit`
// characters; whether all of it went in.
bool append_printable(std::string& out, std::string_view text, std::size_t limit);

// "gravelbouncer: " and the printable message on standard error, in one
// write, so that it never mixes with another line.
void report(std::string_view message);

}  // namespace gb::host
