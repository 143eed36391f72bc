// SPDX-License-Identifier: GPL-2.0-or-later
// A folder of one test's own for the files it writes.  ctest runs the tests
// of one program as processes side by side, and two build trees may run
// their suites at once on one machine: a fixed name in the temporary folder
// would be read by one test while another removes it.
#pragma once

#include <filesystem>
#include <string>

namespace gb::test_support {

class TempDir {
 public:
  // A new folder in the system's temporary folder, made for this one object
  // (as mkdtemp makes one, where the platform has no mkdtemp).
  TempDir();
  // Removes it with everything in it.
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& root() const { return dir_; }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Writes a file here and returns its path.
  std::string write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path dir_;
};

}  // namespace gb::test_support
