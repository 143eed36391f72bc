// SPDX-License-Identifier: GPL-2.0-or-later
#include "testing/temp_dir.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace gb::test_support {

TempDir::TempDir() {
  namespace fs = std::filesystem;
  const fs::path base = fs::temp_directory_path();
  std::random_device entropy;
  std::mt19937_64 names(entropy());
  // create_directory is false for a folder that is there already: another
  // test's, so another name is drawn.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = base / ("gb_test_" + std::to_string(names()));
    if (fs::create_directory(candidate)) {
      fs::permissions(candidate, fs::perms::owner_all);  // others' tests keep out
      dir_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no new folder in " + base.string());
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
  const std::string file = path(name);
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

}  // namespace gb::test_support
