// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures of a run: one PNG per shown pass, named by its pass index.
#pragma once

#include <cstdint>
#include <string>

#include "console/ports/display.h"

namespace gb::app {

// Writes a page as a PNG file; std::runtime_error naming the file when it
// cannot.
using PageWriter = void (*)(const std::string& path, ports::PagePixels pixels);

// Writes DIR/NNNNNN.png: the pass index, at least six digits, zero-padded.
class FrameWriter {
 public:
  // The directory exists (the command line created it).
  FrameWriter(const std::string& dir, PageWriter write_page);
  // std::runtime_error naming the file when it cannot be written.
  void write(std::int64_t index, ports::PagePixels pixels);

 private:
  std::string dir_;
  PageWriter write_page_;
  std::string path_;  // the last file's name, rewritten in place for the next
};

}  // namespace gb::app
