// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/frames.h"

#include <cstdio>

namespace gb::app {

namespace {

constexpr std::size_t name_capacity = 32;  // "/", 19 digits at the most, ".png"

// The file name after the directory, in `name`; its length.
std::size_t frame_name(std::int64_t index, char (&name)[name_capacity]) {
  return static_cast<std::size_t>(
      std::snprintf(name, sizeof name, "/%06lld.png", static_cast<long long>(index)));
}

}  // namespace

FrameWriter::FrameWriter(const std::string& dir, PageWriter write_page)
    : dir_(dir), write_page_(write_page) {
  path_.reserve(dir.size() + name_capacity);
}

void FrameWriter::write(std::int64_t index, ports::PagePixels pixels) {
  char name[name_capacity];
  const std::size_t length = frame_name(index, name);
  path_.assign(dir_).append(name, length);  // within the reserved room: no allocation
  write_page_(path_, pixels);
}

}  // namespace gb::app
