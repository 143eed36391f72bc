// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/key_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>

namespace gb::app {
namespace {

using ports::KeyEvent;

// Wraps the text in an input stream so that the stream overload of parse_key_script is the one
// tested. The name "keys.txt" is only the label that errors begin with; no file is opened here.
KeyScript parse_stream(const std::string& text) {
  std::istringstream in(text);
  return parse_key_script(in, "keys.txt");
}

// What the stream gives; the same text already in memory (a page's fetched
// script) must give the same script or the same error.
KeyScript parse(const std::string& text) {
  // Stays empty when the in-memory text is accepted, so it serves as both the message and the sign
  // of success in the comparisons below.
  std::string text_error;
  KeyScript from_text;
  try {
    from_text = parse_key_script(std::string_view(text), "keys.txt");
  } catch (const ScriptError& e) {
    text_error = e.what();
  }
  // The stream is parsed even when the in-memory text failed. If only one of the two fails, an
  // empty message meets a non-empty one and the test fails.
  try {
    KeyScript from_stream = parse_stream(text);
    EXPECT_EQ(text_error, "");
    EXPECT_EQ(from_text.keys, from_stream.keys);
    EXPECT_EQ(from_text.seeds, from_stream.seeds);
    EXPECT_EQ(from_text.end, from_stream.end);
    return from_stream;
  } catch (const ScriptError& e) {
    EXPECT_EQ(text_error, e.what());
    // Passed on after the comparison, so that callers such as error_of and expect_errors see the
    // error as if they had called the parser themselves.
    throw;
  }
}

// The error a script gives, or "accepted".
std::string error_of(const std::string& text) {
  try {
    parse(text);
  } catch (const ScriptError& e) {
    return e.what();
  }
  return "accepted";
}

// One rejected script for expect_errors. The text is a C string, so a script with a zero byte
// inside cannot be given this way; the test of hostile text uses std::string with explicit
// lengths.
struct ErrorCase {
  const char* text;
  const char* message;  // the start of the error
};

// The array is taken by reference so that n is deduced from the table and no length has to be kept
// in step with it.
template <std::size_t n>
void expect_errors(const ErrorCase (&cases)[n]) {
  for (const ErrorCase& c : cases) {
    try {
      parse(c.text);
      // Does not leave the loop, so one script wrongly accepted still lets the remaining cases
      // run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      // rfind with position 0 can match only at the very start, so this is a prefix test:
      // "keys.txt:1: raw key" passes whatever follows it.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

TEST(KeyScript, EveryKeyKindInDecimalAndHex) {
  const KeyScript script = parse(
      "0 left right up down\n"
      "0 esc enter\n"
      "3 char:65 char:0x41 char:255 scan:0 scan:0x3B scan:255\n"
      "3 raw:0:0 raw:0xE0:0x48 raw:255:255 raw:13:0x1c\n");
  // In script order, as {pass, {character, scan code}}. char:N fills only the character and scan:N
  // only the scan code, so char:0x41 gives {65, 0} and scan:0x3B gives {0, 0x3B}. Two lines may
  // name the same pass.
  const std::vector<ScriptedKey> expected = {
      {0, {0, 0x4B}},  {0, {0, 0x4D}},    {0, {0, 0x48}},     {0, {0, 0x50}},   {0, {27, 0x01}},
      {0, {13, 0x1C}}, {3, {65, 0}},      {3, {65, 0}},       {3, {255, 0}},    {3, {0, 0}},
      {3, {0, 0x3B}},  {3, {0, 255}},     {3, {0, 0}},        {3, {0xE0, 0x48}}, {3, {255, 255}},
      {3, {13, 0x1C}},
  };
  EXPECT_EQ(script.keys, expected);
  EXPECT_TRUE(script.seeds.empty());
}

TEST(KeyScript, SeedsCommentsAndBlankLines) {
  const KeyScript script = parse(
      "# a replay\n"
      "\n"
      "   \t\n"
      "seed 43200.5\n"
      "2 enter\r\n"
      "seed 0.1\n"
      "seed 1e3\n"
      "seed -2.5\n"
      "2   up\tdown  \n");
  // Must stop the test on a mismatch, since the lines below index four elements.
  ASSERT_EQ(script.seeds.size(), 4u);
  EXPECT_EQ(script.seeds[0], 43200.5f);
  EXPECT_EQ(script.seeds[1], 0.1f);  // rounded to the nearest binary32, as strtof does
  EXPECT_EQ(script.seeds[2], 1000.0f);
  EXPECT_EQ(script.seeds[3], -2.5f);
  const std::vector<ScriptedKey> expected = {{2, {13, 0x1C}}, {2, {0, 0x48}}, {2, {0, 0x50}}};
  EXPECT_EQ(script.keys, expected);
}

TEST(KeyScript, ErrorsNameTheFileAndLine) {
  // Some of these mark the edges of the syntax: raw splits at its first colon, so raw:1:2:3 leaves
  // '2:3' as the scan code; hex needs a lower-case 0x; pass numbers are decimal without a sign;
  // and # starts a comment only in the first column.
  const ErrorCase cases[] = {
      {"0 left\n1 jump\n", "keys.txt:2: unknown key 'jump'"},
      {"# fine\n\n0 char:0\n", "keys.txt:3: character code 0 is out of range 1..255"},
      {"0 char:256\n", "keys.txt:1: character code 256"},
      {"0 scan:0x100\n", "keys.txt:1: scan code 0x100"},
      {"0 raw:999999999999999999999999999999:0\n",  // too large for 64 bits
       "keys.txt:1: character code 999999999999999999999999999999 is out of range 0..255"},
      {"0 raw:1\n", "keys.txt:1: raw key"},
      {"0 raw:1:2:3\n", "keys.txt:1: scan code '2:3'"},
      {"0 raw:-1:2\n", "keys.txt:1: character code '-1'"},
      {"0 char:0x\n", "keys.txt:1: character code '0x'"},
      {"5 up\n4 down\n", "keys.txt:2: pass 4 comes after pass 5"},
      {"-1 up\n", "keys.txt:1: expected a pass number"},
      {"0x10 up\n", "keys.txt:1: expected a pass number"},
      {"-0 up\n", "keys.txt:1: expected a pass number"},
      {"0 char:0X41\n", "keys.txt:1: character code '0X41'"},
      {"7\n", "keys.txt:1: pass 7 has no keys"},
      {"hello world\n", "keys.txt:1: expected a pass number"},
      {" # not a comment\n", "keys.txt:1:"},
      {"seed\n", "keys.txt:1: expected 'seed VALUE'"},
      {"seed 1 2\n", "keys.txt:1: expected 'seed VALUE'"},
      {"seed 0x10\n", "keys.txt:1: seed '0x10' is not a decimal number"},
      {"seed nan\n", "keys.txt:1: seed 'nan'"},
      {"seed 1e39\n", "keys.txt:1: seed 1e39 is too large"},
      {"0 LEFT\n", "keys.txt:1: unknown key 'LEFT'"},
  };
  expect_errors(cases);
}

// A stream of `size` zero bytes without a line end, made as it is read.
class Zeros : public std::streambuf {
 public:
  explicit Zeros(std::size_t size) : left_(size) {}
  // Counts bytes by the chunk as they are handed over, so it may run ahead of what the parser has
  // consumed by up to one chunk.
  std::size_t taken = 0;

 protected:
  // Called when the get area is used up. The same zero-filled chunk is offered again each time, so
  // even a huge stream needs only 512 bytes.
  int_type underflow() override {
    if (left_ == 0) return traits_type::eof();
    const std::size_t n = std::min(left_, chunk_.size());
    setg(chunk_.data(), chunk_.data(), chunk_.data() + n);
    left_ -= n;
    taken += n;
    // The first byte of the new chunk, as underflow must return it; 0 is a valid character here
    // and differs from eof().
    return 0;
  }

 private:
  std::array<char, 512> chunk_{};
  std::size_t left_;
};

TEST(KeyScript, HostileTextIsQuotedSafelyAndLinesAreBounded) {
  // Zero bytes need the explicit lengths, as in the 6 bytes of "0 a\0b\n", because a plain literal
  // would end at the first one. Long words are cut after 40 shown characters.
  const struct {
    std::string text;
    std::string message;  // the whole error
  } cases[] = {
      {"0 left\n1 \x1b[2J\x1b]0;owned\x07\n",
       "keys.txt:2: unknown key '\\x1b[2J\\x1b]0;owned\\x07'"},
      {std::string("0 a\0b\n", 6), "keys.txt:1: unknown key 'a\\x00b'"},
      {std::string("\0 up\n", 5), "keys.txt:1: expected a pass number or 'seed', got '\\x00'"},
      {"0 char:\xff\xfe\n", "keys.txt:1: character code '\\xff\\xfe' is not a number"},
      {"seed 'quoted\\'\n", "keys.txt:1: seed '\\'quoted\\\\\\'' is not a decimal number"},
      {"0 " + std::string(1000, 'x') + "\n", "keys.txt:1: unknown key '" + std::string(40, 'x') + "'..."},
      {"0 " + std::string(100, '\0') + "\n", "keys.txt:1: unknown key '" + [] {
         // Each zero byte is shown as four characters, so ten of them fill the 40.
         std::string escaped;
         for (int i = 0; i < 10; ++i) escaped += "\\x00";
         return escaped;
       }() + "'..."},  // cut by what is shown, not by the bytes
      {"0 up\n1 " + std::string(10'000'000, 'x') + "\n", "keys.txt:2: line is longer than 4096 bytes"},
      {std::string(4096, ' ') + "\n0 bad\n", "keys.txt:2: unknown key 'bad'"},  // 4096 bytes are allowed
      {"seed 4" + std::string(100, '3') + "e39\n",
       "keys.txt:1: seed 4" + std::string(39, '3') + "... is too large for a Single"},
      {"0 char:0x" + std::string(100, '0') + "100\n",
       "keys.txt:1: character code 0x" + std::string(38, '0') + "... is out of range 1..255"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.message);
}

TEST(KeyScript, AnEndLineCountsThePassesAfterEveryPassLine) {
  // Passes count from 0, so the end must be greater than the last pass: after pass 4, end 5 is the
  // smallest allowed, while end 3 after pass 3 is refused below. Seeds, comments and blank lines
  // may still follow it.
  EXPECT_EQ(parse("0 up\n4 down\nend 5\n").end, 5);
  EXPECT_EQ(parse("seed 1\nend 1\nseed 2\n# played\n\n").end, 1);
  EXPECT_EQ(parse("end 0009\n").end, 9);
  EXPECT_FALSE(parse("0 up\n").end);
  const ErrorCase cases[] = {
      {"end 0\n", "keys.txt:1: end 0"},
      {"end\n", "keys.txt:1: expected 'end N'"},
      {"end 5 6\n", "keys.txt:1: expected 'end N'"},
      {"end x\n", "keys.txt:1: end 'x'"},
      {"end -1\n", "keys.txt:1: end '-1'"},
      {"end 0x10\n", "keys.txt:1: end '0x10'"},
      {"end 99999999999999999999\n", "keys.txt:1: end '99999999999999999999'"},
      {"end 5\nend 6\n", "keys.txt:2: a second 'end'"},
      {"end 5\n2 up\n", "keys.txt:2: pass 2 comes after 'end'"},
      {"0 up\n3 up\nend 3\n", "keys.txt:3: end 3 is not after pass 3"},
  };
  expect_errors(cases);
}

TEST(KeyScript, ALineThatNeverEndsIsCutAtTheLimit) {
  // 1 GiB, so a parser that looked for the line end before checking the length would show up in
  // the count of bytes taken.
  Zeros zeros(std::size_t{1} << 30);
  std::istream in(&zeros);
  try {
    parse_key_script(in, "/dev/zero");
    ADD_FAILURE() << "accepted";
  } catch (const ScriptError& e) {
    EXPECT_STREQ(e.what(), "/dev/zero:1: line is longer than 4096 bytes");
  }
  // Reading byte by byte up to the first one over the limit takes nine chunks, 4608 bytes.
  EXPECT_LE(zeros.taken, 8192u);  // read no further than the limit and one buffer
}

TEST(KeyScript, MissingFileIsNamed) {
  try {
    load_key_script("/nonexistent/keys.txt");
    ADD_FAILURE() << "no error";
  } catch (const ScriptError& e) {
    // Only the path and colon are compared, which leaves the wording of the reason open.
    EXPECT_EQ(std::string(e.what()).rfind("/nonexistent/keys.txt: ", 0), 0u) << e.what();
  }
}

TEST(KeyFeeder, KeysEnterBeforeTheirPassAndAFullBufferLosesThem) {
  std::vector<ScriptedKey> keys;
  // Characters run from 1 to 17, so each event taken out later shows which key it was.
  for (int i = 0; i < 17; ++i) keys.push_back({2, {static_cast<std::uint8_t>(i + 1), 0}});
  keys.push_back({4, {99, 0}});
  keys.push_back({9, {100, 0}});  // the feed skips pass 9: the key never enters
  keys.push_back({10, {101, 0}});
  console::KeyBuffer buffer;
  KeyFeeder feeder(keys, buffer);
  feeder.feed(0);
  feeder.feed(1);
  EXPECT_EQ(buffer.size(), 0);
  feeder.feed(2);
  EXPECT_EQ(buffer.size(), 15);  // the PC keyboard buffer holds 15 key events
  KeyEvent event;
  for (int i = 0; i < 15; ++i) {
    ASSERT_TRUE(buffer.take_key(event));
    EXPECT_EQ(event.character, i + 1);  // 16 and 17 were lost
  }
  // Had the two lost keys been held back for a later pass, they would come out here ahead of 99.
  feeder.feed(3);
  feeder.feed(4);
  ASSERT_TRUE(buffer.take_key(event));
  EXPECT_EQ(event.character, 99);
  // Jumps from pass 4 to 10. A key for pass 9 entered late would be taken before 101, and the
  // empty buffer at the end shows that it did not come after it either.
  feeder.feed(10);
  ASSERT_TRUE(buffer.take_key(event));
  EXPECT_EQ(event.character, 101);
  EXPECT_FALSE(buffer.take_key(event));
}

}  // namespace
}  // namespace gb::app
