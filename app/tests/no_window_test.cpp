// SPDX-License-Identifier: GPL-2.0-or-later
// A build without the window host: the window mode starts nothing, says why,
// and leaves no output behind; headless runs are unaffected.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/tests/run_child.h"
#include "testing/temp_dir.h"

namespace gb::app {
namespace {

using testing_support::ChildResult;
using test_support::TempDir;

TEST(NoWindow, TheWindowModeIsAFailedStartThatSaysSo) {
  TempDir dir;
  const ChildResult result = testing_support::run_program(
      {"--passes", "5", "--trace", dir.path("trace.jsonl"), "--record", dir.path("record.txt")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "\r\nError during run-time initialization\r\n");
  EXPECT_EQ(result.err, "gravelbouncer: this build has no window; play it with --headless\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path("trace.jsonl")));
  EXPECT_FALSE(std::filesystem::exists(dir.path("record.txt")));

  EXPECT_EQ(testing_support::run_program({"--headless", "--passes", "5"}).status, 0);
}

}  // namespace
}  // namespace gb::app
