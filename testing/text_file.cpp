// SPDX-License-Identifier: GPL-2.0-or-later
#include "testing/text_file.h"

#include <fstream>
#include <sstream>

namespace gb::test_support {

// Reads a file back in binary mode, so its line ends stay as written, and splits text at each
// '\n'.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final '\n' adds no empty line: "a\nb\n" gives "a" and "b".
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace gb::test_support
