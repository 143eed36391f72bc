// SPDX-License-Identifier: GPL-2.0-or-later
// The page's trace and recording in memory: every write there as it is
// made, and the write that would pass the bound refused, whole lines kept.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "host/web/memory_file.h"

namespace gb::host {
namespace {

bool write_line(MemoryFile& memory, const std::string& line) {
  return std::fwrite(line.data(), 1, line.size(), memory.file()) == line.size();
}

TEST(MemoryFile, HoldsEachWriteAtOnceUpToTheBoundExactly) {
  MemoryFile memory(12);
  ASSERT_TRUE(write_line(memory, "{\"a\":1}\n"));
  EXPECT_EQ(memory.text(), "{\"a\":1}\n");  // no flush needed
  EXPECT_EQ(*memory.size_address(), 8u);
  ASSERT_TRUE(write_line(memory, "abc\n"));  // fills it to the last byte
  EXPECT_EQ(memory.text(), "{\"a\":1}\nabc\n");
}

// A line, or a block of lines, that does not fit: what stays ends on a whole line.
TEST(MemoryFile, AWriteThatWouldPassTheBoundKeepsOnlyItsWholeLinesThatFit) {
  struct Case {
    const char* write;
    const char* kept;
  };
  for (const Case c : {Case{"second line\n", "first\n"}, Case{"ab\ncdefgh\n", "first\nab\n"},
                       Case{"abcdef\ng\n", "first\n"}}) {
    MemoryFile memory(12);
    ASSERT_TRUE(write_line(memory, "first\n"));
    errno = 0;
    EXPECT_FALSE(write_line(memory, c.write)) << c.write;
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(memory.text(), c.kept) << c.write;
  }
}

}  // namespace
}  // namespace gb::host
