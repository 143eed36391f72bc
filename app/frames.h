// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures of a run: one PNG per shown pass, named by its pass index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/ports/display.h"

namespace gb::app {

// Writes a page as a PNG file; std::runtime_error naming the file when it
// cannot.
using PageWriter = void (*)(const std::string& path, ports::PagePixels pixels);

// A frame's file name in its folder, NNNNNN.png: the pass index, at least six
// digits, zero-padded.  Made without allocating, as it is in every pass.
class FrameName {
 public:
  explicit FrameName(std::int64_t index);
  std::string_view text() const { return {text_, length_}; }

 private:
  char text_[24];  // 19 digits at the most, ".png" and the NUL
  std::size_t length_;
};

// Whether a name in a folder is one that FrameName makes.
bool is_frame_name(std::string_view name);

// Writes DIR/NNNNNN.png.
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
