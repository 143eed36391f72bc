// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "host/report.h"

namespace gb::host {
namespace {

TEST(Printable, WritesOutWhatATerminalWouldActOnAndKeepsTheRest) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain/path name.txt", "plain/path name.txt"},
      {"no\x1b]0;HACKED\asuch\x1b[2J/x\ny", "no\\x1b]0;HACKED\\x07such\\x1b[2J/x\\x0ay"},
      {std::string("a\0b\r\x7f", 5), "a\\x00b\\x0d\\x7f"},
      {"back\\slash 'quoted'", "back\\slash 'quoted'"},  // shown once, as given
      {"M\xc3\xbcsik \xe2\x82\xac \xf0\x9f\x8e\xb5", "M\xc3\xbcsik \xe2\x82\xac \xf0\x9f\x8e\xb5"},
      {"csi \xc2\x9b" "2J", "csi \\xc2\\x9b2J"},           // C1 as UTF-8
      {"csi \x9b" "2J", "csi \\x9b2J"},                    // C1 as a byte of its own
      {"\xff\xfe", "\\xff\\xfe"},
      {"over\xc0\xaflong", "over\\xc0\\xaflong"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"past \xf4\x90\x80\x80", "past \\xf4\\x90\\x80\\x80"},
      {"cut \xe2\x82", "cut \\xe2\\x82"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printable(c.text), c.shown) << c.shown;
    // A value made printable where it is quoted passes the report unchanged.
    EXPECT_EQ(printable(c.shown), c.shown);
  }
}

TEST(Report, IsOneLineWithThePrefixAndThePrintableMessage) {
  testing::internal::CaptureStderr();
  report("trace\x1b[2J: No such file or directory");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "gravelbouncer: trace\\x1b[2J: No such file or directory\n");
}

}  // namespace
}  // namespace gb::host
