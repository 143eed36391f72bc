// SPDX-License-Identifier: GPL-2.0-or-later
// A file of whole lines: each line, or each block of whole lines, reaches the
// file in one write or not at all, so that a full disk or a crash leaves the
// file ending on a whole line.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gb::app {

// What ends a run at once when an output cannot be written: "PATH: reason".
class OutputFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LineOutput {
 public:
  // `name` names the file in the message of a failed write.  Lines go
  // straight to the file's descriptor, in order with anything else written
  // to it (the error report on standard output), each in a write of its own;
  // with a block size, they gather in a block of whole lines made here, and
  // flush() or a full block writes them.
  LineOutput(std::FILE* file, std::string name, std::size_t block_size = 0);

  // False once a write has failed.  The part of the failed line or block that
  // reached a regular file is cut off again, and nothing is written after it.
  // A write that a stop signal ended (a reader that stopped reading) is no
  // failure: the run ends as a stop ends it, and nothing more is written.
  bool write(std::string_view line);
  // Writes the lines that the block holds; false once a write has failed.
  bool flush();
  bool failed() const { return !failure_.empty(); }
  // A stop signal ended a write that waited for the reader.
  bool stopped() const { return stopped_; }
  // "PATH: reason", empty while every write succeeded.
  const std::string& failure() const { return failure_; }

 private:
  bool write_now(std::string_view bytes);

  std::FILE* file_;
  int fd_;  // -1 for a stream in memory
  std::string name_;
  off_t whole_ = -1;  // bytes of whole lines in the file, -1 where it cannot seek
  std::string failure_;
  std::unique_ptr<char[]> block_;
  std::size_t block_size_;
  std::size_t block_used_ = 0;
  bool stopped_ = false;
};

}  // namespace gb::app
