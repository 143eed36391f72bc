// SPDX-License-Identifier: GPL-2.0-or-later
// The program in a real window on a virtual X server: a key script plays
// there pass for pass as it does headless.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/tests/run_child.h"

namespace gb::app {
namespace {

using testing_support::ChildResult;
using testing_support::read_file;
using testing_support::TempDir;

constexpr const char* xvfb_run = "/usr/bin/xvfb-run";

// Seeds for every timer reading, so that the window's local clock is never read.
constexpr const char* script =
    "seed 2000.5\nseed 3000.25\nseed 4000\n"
    "2 esc\n5 left left left\n20 right\n60 esc\n61 down\n62 down\n63 enter\n68 char:32\n"
    "120 esc\n121 up\n122 enter\n130 raw:0xE0:0x4B\n";

TEST(Window, AKeyScriptPlaysAsItDoesHeadless) {
  if (!std::filesystem::exists(xvfb_run)) GTEST_SKIP() << "no " << xvfb_run;
  TempDir dir;
  const std::string keys = dir.write("keys.txt", script);
  const std::vector<std::string> run = {"--passes", "400", "--fps", "1000", "--keys", keys};

  std::vector<std::string> window = {"-a", GB_PROGRAM, "--no-sound", "--trace", dir.path("window.jsonl")};
  window.insert(window.end(), run.begin(), run.end());
  const ChildResult shown = testing_support::run_command(xvfb_run, window);
  ASSERT_EQ(shown.status, 0) << shown.err;

  std::vector<std::string> headless = {"--headless", "--trace", dir.path("headless.jsonl")};
  headless.insert(headless.end(), run.begin(), run.end());
  ASSERT_EQ(testing_support::run_program(headless).status, 0);

  const std::string expected = read_file(dir.path("headless.jsonl"));
  EXPECT_NE(expected.find("\"kind\":\"help\""), std::string::npos);
  EXPECT_EQ(read_file(dir.path("window.jsonl")), expected);
}

}  // namespace
}  // namespace gb::app
