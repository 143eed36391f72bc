// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/frames.h"

#include <cstdio>

#include "host/headless/png_writer.h"

namespace gb::app {

std::string frame_path(const std::string& dir, std::int64_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "/%06lld.png", static_cast<long long>(index));
  return dir + name;
}

void FrameWriter::write(std::int64_t index, host::PagePixels pixels) const {
  host::write_page_png(frame_path(dir_, index), pixels);
}

}  // namespace gb::app
