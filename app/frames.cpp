// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/frames.h"

#include <cstdio>
#include <limits>

namespace gb::app {

namespace {

constexpr std::string_view frame_suffix = ".png";
constexpr std::size_t fewest_digits = 6;

}  // namespace

// snprintf both fills text_ and returns the length without the NUL: index 42 gives "000042.png"
// and 10.
FrameName::FrameName(std::int64_t index)
    : length_(static_cast<std::size_t>(
          std::snprintf(text_, sizeof text_, "%06lld.png", static_cast<long long>(index)))) {}

bool is_frame_name(std::string_view name) {
  // Six digits are the least, not the most: "1234567.png" passes, while "12345.png" is one
  // character short.
  if (!name.ends_with(frame_suffix) || name.size() < fewest_digits + frame_suffix.size()) return false;
  name.remove_suffix(frame_suffix.size());
  return name.find_first_not_of("0123456789") == std::string_view::npos;
}

FrameWriter::FrameWriter(const std::string& dir, PageWriter write_page)
    : dir_(dir), write_page_(write_page) {
  // Room for the folder, the slash and the longest name, 19 digits and ".png", so that write()
  // never has to grow the string.
  path_.reserve(dir.size() + 1 + FrameName(std::numeric_limits<std::int64_t>::max()).text().size());
}

void FrameWriter::write(std::int64_t index, ports::PagePixels pixels) {
  // Within the reserved room: no allocation.
  path_.assign(dir_).append("/").append(FrameName(index).text());
  write_page_(path_, pixels);
}

}  // namespace gb::app
