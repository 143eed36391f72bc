// SPDX-License-Identifier: GPL-2.0-or-later
// A long headless run (a million passes, the replay of a long recording)
// shows how far it has come: the passes done, the rate and the time left, on
// one line of a terminal's standard error, redrawn at most once a second and
// removed at the end.  Where standard error is not a terminal (a log, a
// test) nothing is shown, so that what they hold stays as it was.
#pragma once

#include <array>
#include <cstdint>

namespace gb::app {

class ProgressLine {
 public:
  // Seconds on a clock that only goes forward.
  using Clock = double (*)();

  // Shown only where `fd` is a terminal.
  ProgressLine(std::int64_t total_passes, int fd);
  // Shown or not as given, on this clock: for a test.
  ProgressLine(std::int64_t total_passes, int fd, bool shown, Clock now);
  ~ProgressLine() { finish(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void pass_ended(std::int64_t index);
  // Removes the line; nothing is shown after it.
  void finish();

 private:
  void draw(std::int64_t done, double now);

  std::int64_t total_;
  int fd_;
  bool shown_;
  Clock now_;
  double started_ = 0;
  double drawn_at_ = 0;
  bool drawn_ = false;
  std::array<char, 160> line_{};  // made without allocating while the game runs
};

}  // namespace gb::app
