// SPDX-License-Identifier: GPL-2.0-or-later
// The frames of a headless run as an ffconcat list: every shown frame with
// the virtual time it stays on screen.  ffmpeg reads it with "-safe 0", as it
// takes the frame rate of each picture from the list.  Where the game holds still between
// two shown passes (a lost ball's falling tone), the frame before stays on
// the longer, so a video assembled from the list keeps step with the run's
// WAV file all the way through.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/line_buffer.h"
#include "app/line_output.h"
#include "host/virtual_clock.h"

namespace gb::app {

class FrameList {
 public:
  // The list names the frames as seen from its own folder, where ffmpeg looks
  // for them; `list_path` "-" stands in the current folder.  `name` names the
  // file when a write fails.
  FrameList(std::FILE* file, std::string name, const std::string& list_path,
            const std::string& frames_dir, const host::VirtualClock& clock);

  // Frame `index` has just been shown: the entry before it ends where it began.
  void frame_shown(std::int64_t index);
  // The run is over: the last frame stays on screen until the clock's end,
  // and is named once more, as ffmpeg keeps only a duration that has a file
  // after it.
  void run_ended();
  const LineOutput& output() const { return output_; }

 private:
  void write_file(std::int64_t index);
  void write_duration_until(std::uint64_t micros);
  std::uint64_t micros_at(std::uint64_t units) const;

  LineOutput output_;
  LineBuffer line_;
  const host::VirtualClock& clock_;
  std::string name_start_;  // before the frame's file name: the folder, maybe a quote
  std::string name_end_;    // after it: the closing quote, if any
  std::string frame_rate_;  // the line after every file's
  std::int64_t last_index_ = -1;
  // Where the last entry began, in whole microseconds rounded up: each entry
  // ends where the next begins, so the rounding never adds up along a run.
  std::uint64_t entry_start_ = 0;
};

}  // namespace gb::app
