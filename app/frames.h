// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures of a run: one PNG per shown pass, named by its pass index.
#pragma once

#include <cstdint>
#include <string>

#include "host/api/display.h"

namespace gb::app {

// DIR/NNNNNN.png: the pass index, at least six digits, zero-padded.
std::string frame_path(const std::string& dir, std::int64_t index);

class FrameWriter {
 public:
  // The directory exists (the command line created it).
  explicit FrameWriter(std::string dir) : dir_(std::move(dir)) {}
  // std::runtime_error naming the file when it cannot be written.
  void write(std::int64_t index, host::PagePixels pixels) const;

 private:
  std::string dir_;
};

}  // namespace gb::app
