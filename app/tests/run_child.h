// SPDX-License-Identifier: GPL-2.0-or-later
// The built program as a child process, and what it left behind.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gb::app::testing_support {

struct ChildResult {
  int status = -1;  // the exit status; -1 when the child did not exit by itself
  std::string out;
  std::string err;
};

// Runs the program with these arguments and `input` on its standard input.
ChildResult run_program(const std::vector<std::string>& args, const std::string& input = "");
// The same for another program, given by its full path.
ChildResult run_command(const std::string& program, const std::vector<std::string>& args);
// The same, and once standard output has given `lines` lines, the child is
// sent `signal`: a handshake on what it has done, not on time.
ChildResult run_program_signalled(const std::vector<std::string>& args, std::size_t lines,
                                  int signal);
// The same, handing standard output over piece by piece instead of keeping it.
ChildResult run_program_streaming(const std::vector<std::string>& args,
                                  const std::function<void(std::string_view)>& on_output);

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Writes a file here and returns its path.
  std::string write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path dir_;
};

std::string read_file(const std::string& path);
std::vector<std::string> lines_of(const std::string& text);

}  // namespace gb::app::testing_support
