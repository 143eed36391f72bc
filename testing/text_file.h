// SPDX-License-Identifier: GPL-2.0-or-later
// What a test reads back of the files and streams a run wrote.
#pragma once

#include <string>
#include <vector>

namespace gb::test_support {

// The file's bytes; empty where it cannot be read.
std::string read_file(const std::string& path);
// The text's lines, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace gb::test_support
