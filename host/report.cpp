// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/report.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "host/write_whole.h"

namespace gb::host {

namespace {

// Builds one line from the prefix, the message made printable and a newline, and hands it to
// write_whole for standard error. append_printable walks the text from the front, asks
// printable_sequence about bytes from 0x80 up, and leaves to append_hex what is neither plain
// ASCII nor an accepted sequence.
constexpr std::string_view prefix = "gravelbouncer: ";

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence of a printable character at
// the start of `text`, 0 where there is none: a stray or overlong byte, a
// surrogate, a code point past U+10FFFF, or a C1 control.
std::size_t printable_sequence(std::string_view text) {
  const auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  // Must come before the loop, which would otherwise read past the end of a sequence cut short.
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!continuation(at(i))) return 0;
    code = code << 6 | (at(i) & 0x3Fu);
  }
  // Indexed by length: the least code point that needs so many bytes. E0 80 AF decodes to 0x2F,
  // below 0x800, so it is refused as overlong.
  constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool well_formed = code >= least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
  const bool c1_control = code <= 0x9F;
  return well_formed && !c1_control ? length : 0;
}

void append_hex(std::string& out, unsigned char byte) {
  static constexpr char hex[] = "0123456789abcdef";
  out += "\\x";
  out += hex[byte >> 4];
  out += hex[byte & 0xF];
}

}  // namespace

bool append_printable(std::string& out, std::string_view text, std::size_t limit) {
  std::size_t shown = 0;
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.front());
    const std::size_t sequence = byte >= 0x80 ? printable_sequence(text) : 0;
    const bool plain = byte >= 0x20 && byte < 0x7F;
    const std::size_t width = plain || sequence > 0 ? 1 : 4;  // a character, or \xHH
    // Tested before appending, so an escape is never split: with 3 characters left, \xHH stays out
    // whole.
    if (shown + width > limit) return false;
    shown += width;
    if (plain) {
      out += text.front();
    } else if (sequence > 0) {
      out.append(text.substr(0, sequence));
    } else {
      append_hex(out, byte);
    }
    // A refused byte is passed over alone, so E2 41 gives \xe2 and then A.
    text.remove_prefix(std::max<std::size_t>(sequence, 1));
  }
  return true;
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // No byte takes more than four characters, so this limit never cuts the text.
  append_printable(out, text, text.size() * 4);
  return out;
}

void report(std::string_view message) {
  std::string line(prefix);
  line += printable(message);
  line += '\n';
  write_whole(STDERR_FILENO, line);
}

}  // namespace gb::host
