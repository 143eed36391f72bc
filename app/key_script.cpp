// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/key_script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string_view>

#include "app/input_text.h"

namespace gb::app {

namespace {

using ports::KeyEvent;

// Turns script text into keys, timer seeds and an optional end, then hands the keys out pass by
// pass. Both parse_key_script forms give parse_lines a way to fetch the next line; it checks
// sizes, drops lines that start with '#' and passes the rest to parse_line, which converts the
// words through a LineParser that throws ScriptError with file and line number. Lines are checked
// against the keys and end already stored, so they must be parsed in file order. KeyFeeder relies
// on the resulting order, as it walks the keys once and never goes back.
constexpr std::uint8_t no_scan = 0;

// A recorded line is a few dozen bytes.
constexpr std::size_t max_line_bytes = 4096;

struct NamedKey {
  std::string_view name;
  KeyEvent event;
};

// The grey arrow keys, Esc and Enter as the enhanced keyboard delivers them.
constexpr NamedKey named_keys[] = {
    {"left", {0, 0x4B}}, {"right", {0, 0x4D}}, {"up", {0, 0x48}},
    {"down", {0, 0x50}}, {"esc", {27, 0x01}},  {"enter", {13, 0x1C}},
};

// Decimal, or hexadecimal after "0x"; the whole text, nothing else.  A
// number too large for 64 bits is still a number, and out of any range.
std::optional<std::uint64_t> parse_unsigned(std::string_view text) {
  int base = 10;
  // A bare "0x" stays in base 10, where reading stops at the 'x', so it is not a number.
  if (text.size() > 2 && text[0] == '0' && text[1] == 'x') {
    base = 16;
    text.remove_prefix(2);
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || end != text.data() + text.size()) return std::nullopt;
  // On overflow from_chars still moves past all the digits, so the whole text has been checked by
  // now. The maximum then fails the caller's range: 99999999999999999999 is reported as out of
  // range, not as no number.
  if (error == std::errc::result_out_of_range) return std::numeric_limits<std::uint64_t>::max();
  if (error != std::errc{}) return std::nullopt;
  return value;
}

class LineParser {
 public:
  LineParser(const std::string& name, int line_number) : name_(name), line_number_(line_number) {}

  [[noreturn]] void fail(std::string_view reason) const {
    throw ScriptError(name_ + ":" + std::to_string(line_number_) + ": " + std::string(reason));
  }

  std::uint8_t byte_value(std::string_view text, unsigned low, std::string_view what) const {
    const auto value = parse_unsigned(text);
    if (!value) fail(std::string(what) + " " + quote_safely(text) + " is not a number");
    if (*value < low || *value > 255)
      fail(std::string(what) + " " + shorten(text, quote_limit) + " is out of range " + std::to_string(low) +
           "..255");
    return static_cast<std::uint8_t>(*value);
  }

  KeyEvent key_event(std::string_view word) const {
    for (const NamedKey& key : named_keys)
      if (word == key.name) return key.event;
    // "scan:0x4B" gives {0, 75}, the same event as "left", and "raw:13:0x1C" the same as "enter".
    // A char: code starts at 1, while raw: takes 0 in either place.
    if (word.starts_with("char:")) return {byte_value(word.substr(5), 1, "character code"), no_scan};
    if (word.starts_with("scan:")) return {0, byte_value(word.substr(5), 0, "scan code")};
    if (word.starts_with("raw:")) {
      const std::string_view codes = word.substr(4);
      const std::size_t colon = codes.find(':');
      if (colon == std::string_view::npos) fail("raw key " + quote_safely(word) + " needs raw:C:S");
      return {byte_value(codes.substr(0, colon), 0, "character code"),
              byte_value(codes.substr(colon + 1), 0, "scan code")};
    }
    fail("unknown key " + quote_safely(word));
  }

  float seed_value(std::string_view text) const {
    if (!is_decimal_number(text)) fail("seed " + quote_safely(text) + " is not a decimal number");
    const std::string copy(text);
    const float value = std::strtof(copy.c_str(), nullptr);
    if (!std::isfinite(value)) fail("seed " + shorten(text, quote_limit) + " is too large for a Single");
    return value;
  }

  // Plain decimal digits, 1 or more.
  std::int64_t pass_count(std::string_view text) const {
    // parse_whole_number accepts a '-', and "-0" would pass its range as 0, so a sign is turned
    // away before it.
    const WholeNumber number =
        text.starts_with('-') ? WholeNumber{0, WholeNumber::Fault::not_a_number}
                              : parse_whole_number(text, 0, std::numeric_limits<std::int64_t>::max());
    if (number.fault != WholeNumber::Fault::none)
      fail("end " + quote_safely(text) + " is not a number of passes");
    if (number.value == 0) fail("end 0: a game plays at least 1 pass");
    return number.value;
  }

  std::int64_t pass_index(std::string_view text, std::int64_t previous) const {
    // Plain decimal digits: no sign, no hexadecimal.
    const WholeNumber number =
        text.starts_with('-') ? WholeNumber{0, WholeNumber::Fault::not_a_number}
                              : parse_whole_number(text, 0, std::numeric_limits<std::int64_t>::max());
    if (number.fault == WholeNumber::Fault::not_a_number)
      fail("expected a pass number or 'seed', got " + quote_safely(text));
    if (number.fault == WholeNumber::Fault::out_of_range)
      fail("pass " + shorten(text, quote_limit) + " is too large");
    const std::int64_t pass = number.value;
    if (pass < previous)
      fail("pass " + std::to_string(pass) + " comes after pass " + std::to_string(previous));
    return pass;
  }

 private:
  // Held by reference, so the name must outlive the parser; parse_lines makes a new parser for
  // each line from the name it was given.
  const std::string& name_;
  int line_number_;
};

// The words of a line, taken one at a time.  Nothing is kept that a throw
// would have to destroy, so that a line's checks call no cleanup of their own.
class Words {
 public:
  explicit Words(std::string_view line) : rest_(line) {}
  // The next word, or an empty view after the last.
  std::string_view next() {
    skip_blanks();
    std::size_t end = 0;
    while (end < rest_.size() && !blank(rest_[end])) ++end;
    const std::string_view word = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return word;
  }
  bool at_end() {
    skip_blanks();
    return rest_.empty();
  }

 private:
  // A test of each character, where a search of a set would look each one
  // up in the set.
  static bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
  void skip_blanks() {
    std::size_t start = 0;
    while (start < rest_.size() && blank(rest_[start])) ++start;
    rest_.remove_prefix(start);
  }

  std::string_view rest_;
};

// The one value after a word that takes exactly one.
std::string_view only_value(Words& words, const LineParser& parser, const char* expected) {
  const std::string_view value = words.next();
  if (value.empty() || !words.at_end()) parser.fail(expected);
  return value;
}

void parse_line(std::string_view line, const LineParser& parser, KeyScript& script) {
  Words words(line);
  const std::string_view first = words.next();
  if (first.empty()) return;  // a blank line
  if (first == "seed") {
    script.seeds.push_back(parser.seed_value(only_value(words, parser, "expected 'seed VALUE'")));
    return;
  }
  const std::int64_t previous = script.keys.empty() ? 0 : script.keys.back().pass;
  if (first == "end") {
    const std::string_view value = only_value(words, parser, "expected 'end N'");
    if (script.end) parser.fail("a second 'end'");
    const std::int64_t passes = parser.pass_count(value);
    if (!script.keys.empty() && previous >= passes)
      parser.fail("end " + std::to_string(passes) + " is not after pass " + std::to_string(previous));
    script.end = passes;
    return;
  }
  const std::int64_t pass = parser.pass_index(first, previous);
  if (script.end) parser.fail("pass " + std::to_string(pass) + " comes after 'end'");
  if (words.at_end()) parser.fail("pass " + std::to_string(pass) + " has no keys");
  for (std::string_view key = words.next(); !key.empty(); key = words.next())
    script.keys.push_back({pass, parser.key_event(key)});
}

// One line without its '\n', read no further than one byte past the limit,
// so that a line that never ends (/dev/zero) costs no more memory than that.
bool read_line(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf& buffer = *in.rdbuf();
  for (;;) {
    const int c = buffer.sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      // A last line without '\n' still counts; the call after it finds the end at once with
      // nothing read and returns false.
      return !line.empty();
    }
    if (c == '\n') return true;
    line.push_back(static_cast<char>(c));
    // The rest of the long line stays unread, which does no harm, as parse_lines throws on this
    // size before it asks for another line.
    if (line.size() > max_line_bytes) return true;
  }
}

// One line of text in memory, cut as read_line cuts one.
bool take_line(std::string_view& text, std::string& line) {
  if (text.empty()) return false;
  // Without a '\n' the npos becomes the text's size, and the remove_prefix below is held to that
  // size too. A text that ends in '\n' gives no extra empty line after it.
  const std::size_t end = std::min(text.find('\n'), text.size());
  line.assign(text.substr(0, std::min(end, max_line_bytes + 1)));
  text.remove_prefix(std::min(end + 1, text.size()));
  return true;
}

// The lines that next_line(line) gives, checked against the limits and
// parsed in order.
template <class NextLine>
KeyScript parse_lines(NextLine next_line, const std::string& name) {
  KeyScript script;
  std::string line;
  line.reserve(max_line_bytes);
  std::size_t script_bytes = 0;
  for (int line_number = 1; next_line(line); ++line_number) {
    const LineParser parser(name, line_number);
    if (line.size() > max_line_bytes)
      parser.fail("line is longer than " + std::to_string(max_line_bytes) + " bytes");
    script_bytes += line.size() + 1;
    if (script_bytes > max_key_script_bytes)
      parser.fail("key script is longer than " + std::to_string(max_key_script_bytes) + " bytes");
    if (line.starts_with('#')) continue;
    parse_line(line, parser, script);
  }
  return script;
}

}  // namespace

KeyScript parse_key_script(std::istream& in, const std::string& name) {
  KeyScript script = parse_lines([&in](std::string& line) { return read_line(in, line); }, name);
  if (in.bad()) throw ScriptError(name + ": read error");
  return script;
}

KeyScript parse_key_script(std::string_view text, const std::string& name) {
  return parse_lines([&text](std::string& line) { return take_line(text, line); }, name);
}

KeyScript load_key_script(const std::string& path) {
  if (path == "-") return parse_key_script(std::cin, "<stdin>");
  std::error_code error;
  // Opening a directory as a file can succeed on some platforms, so it is ruled out first. With an
  // error code given, a path that cannot be examined does not throw here but goes on to the open
  // below.
  if (std::filesystem::is_directory(path, error)) throw ScriptError(path + ": is a directory");
  std::ifstream file(path);
  if (!file) throw ScriptError(path + ": " + std::strerror(errno));
  return parse_key_script(file, path);
}

void KeyFeeder::feed(std::int64_t index) {
  // Call with rising indexes. Keys of a pass that was stepped over are dropped, not delivered
  // late: after feed(3), feed(5) skips a key of pass 4. The position moves on even when the buffer
  // is full, so a key is never offered twice.
  while (next_ < keys_.size() && keys_[next_].pass <= index) {
    if (keys_[next_].pass == index) buffer_.push(keys_[next_].event);
    ++next_;
  }
}

}  // namespace gb::app
