// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/frame_list.h"

#include <filesystem>

#include "app/frames.h"

namespace gb::app {

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t micros_per_second = 1000000;

// ffmpeg reads a bare name of letters, digits, '.', '_', '-' and '/' as it
// stands; anything else is quoted.
bool needs_quotes(const std::string& text) {
  return text.find_first_not_of(
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-/") !=
         std::string::npos;
}

// The frames' folder as seen from the list's, with a slash to end it; empty
// when the list stands among the frames.  A folder that cannot be reached by
// a relative path is named in full.
std::string frames_folder_from(const std::string& list_path, const std::string& frames_dir) {
  const fs::path list = list_path == "-" ? fs::path("list") : fs::path(list_path);
  const fs::path base = list.has_parent_path() ? list.parent_path() : fs::path(".");
  std::error_code error;
  const fs::path frames = fs::absolute(frames_dir, error);
  fs::path folder = fs::relative(frames, fs::absolute(base, error), error);
  if (error || folder.empty()) folder = frames;
  const std::string text = folder.string();
  if (text == ".") return {};
  return text.ends_with('/') ? text : text + '/';
}

}  // namespace

FrameList::FrameList(std::FILE* file, std::string name, const std::string& list_path,
                     const std::string& frames_dir, const host::VirtualClock& clock)
    : output_(file, std::move(name)), clock_(clock) {
  const std::string folder = frames_folder_from(list_path, frames_dir);
  if (needs_quotes(folder)) {
    // Within single quotes everything stands as it is, but a quote itself.
    name_start_.push_back('\'');
    for (const char c : folder) {
      if (c == '\'') name_start_.append("'\\'");
      name_start_.push_back(c);
    }
    name_end_.push_back('\'');
  } else {
    name_start_ = folder;
  }
  // A picture file is one frame of 1/25 s to ffmpeg, and it would place
  // every frame on that grid; at the run's own rate each one stands within
  // half a frame of its time.
  frame_rate_ = "option framerate " +
                std::to_string(clock.units_per_second() / host::VirtualClock::units_per_frame) + "\n";
  line_.append("ffconcat version 1.0\n");
  line_.write_to(output_);
}

void FrameList::frame_shown(std::int64_t index) {
  // The first entry starts with the sound, at time 0, whenever it was shown.
  if (last_index_ >= 0) {
    const std::uint64_t start = micros_at(clock_.shown_at_units());
    write_duration_until(start);
    entry_start_ = start;
  }
  write_file(index);
  last_index_ = index;
}

void FrameList::run_ended() {
  if (last_index_ < 0) return;
  write_duration_until(micros_at(clock_.now_units()));
  write_file(last_index_);
  last_index_ = -1;
}

void FrameList::write_file(std::int64_t index) {
  line_.append("file ");
  line_.append(name_start_);
  line_.append(FrameName(index).text());
  line_.append(name_end_);
  line_.append('\n');
  line_.write_to(output_);
  line_.append(frame_rate_);
  line_.write_to(output_);
}

void FrameList::write_duration_until(std::uint64_t micros) {
  const std::uint64_t length = micros - entry_start_;
  char text[48];
  const int size = std::snprintf(text, sizeof text, "duration %llu.%06llu\n",
                                 static_cast<unsigned long long>(length / micros_per_second),
                                 static_cast<unsigned long long>(length % micros_per_second));
  line_.append(std::string_view(text, static_cast<std::size_t>(size)));
  line_.write_to(output_);
}

std::uint64_t FrameList::micros_at(std::uint64_t units) const {
  return clock_.instants_before(units, micros_per_second);
}

}  // namespace gb::app
