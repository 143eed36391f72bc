// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/progress_line.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "testing/read_waiting.h"

namespace gb::app {
namespace {

using test_support::read_waiting;

// Steps a ProgressLine by hand through a clock function that returns this variable, and reads what
// it wrote to a pipe. No real time passes, so the expected text is exact.
double fake_now = 0;
double fake_clock() { return fake_now; }

TEST(ProgressLine, IsRedrawnAtMostOnceASecondAndRemovedAtTheEnd) {
  int ends[2];
  // Non-blocking, so that reading the empty pipe returns at once: the write end stays open in this
  // same process.
  ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
  fake_now = 100;
  {
    ProgressLine line(1000, ends[1], true, &fake_clock);
    fake_now = 100.5;
    for (int pass = 0; pass < 128; ++pass) line.pass_ended(pass);
    EXPECT_EQ(read_waiting(ends[0]), "") << "drawn within the first second";
    fake_now = 102;
    // All these passes end at 102 s, yet the text counts 192: the drawing comes 64 passes into the
    // loop.
    for (int pass = 128; pass < 256; ++pass) line.pass_ended(pass);
    // 192 passes in 2 s: 96 a second, and 808 passes left take 8.4 s.
    EXPECT_EQ(read_waiting(ends[0]), "\r\x1b[Kpass 192 of 1000 (19%), 96 passes/s, 0:08 left");
    fake_now = 102.9;
    for (int pass = 256; pass < 320; ++pass) line.pass_ended(pass);
    EXPECT_EQ(read_waiting(ends[0]), "");
  }
  EXPECT_EQ(read_waiting(ends[0]), "\r\x1b[K");

  // Not a terminal: nothing at all, not even the removal.
  {
    ProgressLine line(1000, ends[1], false, &fake_clock);
    fake_now = 200;
    for (int pass = 0; pass < 1000; ++pass) line.pass_ended(pass);
  }
  EXPECT_EQ(read_waiting(ends[0]), "");
  ::close(ends[0]);
  ::close(ends[1]);
}

}  // namespace
}  // namespace gb::app
