// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/progress_line.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string_view>

#include "host/write_whole.h"

namespace gb::app {

namespace {

// The clock's starting point is arbitrary, so only the difference between two readings means
// anything.
double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The clock is read once in this many passes: a pass takes microseconds.
constexpr std::int64_t passes_between_looks = 64;
constexpr double seconds_between_draws = 1.0;
// Back to the start of the line, and the rest of it cleared.
constexpr std::string_view clear_line = "\r\x1b[K";

}  // namespace

ProgressLine::ProgressLine(std::int64_t total_passes, int fd)
    : ProgressLine(total_passes, fd, ::isatty(fd) == 1, &steady_seconds) {}

// A total of zero or less turns the line off, which also keeps draw() from dividing by zero.
ProgressLine::ProgressLine(std::int64_t total_passes, int fd, bool shown, Clock now)
    : total_(total_passes), fd_(fd), shown_(shown && total_passes > 0), now_(now) {
  // Both start equal, so a run shorter than a second draws nothing.
  if (shown_) started_ = drawn_at_ = now_();
}

void ProgressLine::pass_ended(std::int64_t index) {
  // index counts from 0: the first look comes at index 63, with 64 passes done.
  if (!shown_ || (index + 1) % passes_between_looks != 0) return;
  const double now = now_();
  if (now - drawn_at_ >= seconds_between_draws) draw(index + 1, now);
}

void ProgressLine::draw(std::int64_t done, double now) {
  // The elapsed time is at least a second here. With 64000 of 1000000 passes done in 2 s, the rate
  // is 32000 and 936000 / 32000 = 29.25 shows as 0:29.
  const double rate = static_cast<double>(done) / (now - started_);
  const auto left = static_cast<long long>(static_cast<double>(total_ - done) / rate + 0.5);
  const int length = std::snprintf(line_.data(), line_.size(),
                                   "%.*spass %lld of %lld (%d%%), %.0f passes/s, %lld:%02lld left",
                                   static_cast<int>(clear_line.size()), clear_line.data(),
                                   static_cast<long long>(done), static_cast<long long>(total_),
                                   static_cast<int>(100 * done / total_), rate, left / 60, left % 60);
  if (length <= 0) return;
  // snprintf returns the length the whole text needs, which may exceed what the buffer holds.
  const auto size = std::min<std::size_t>(static_cast<std::size_t>(length), line_.size() - 1);
  host::write_whole(fd_, {line_.data(), size});
  drawn_at_ = now;
  drawn_ = true;
}

// A repeated call, such as the destructor's, writes nothing, as drawn_ is already false.
void ProgressLine::finish() {
  if (drawn_) host::write_whole(fd_, clear_line);
  drawn_ = false;
  shown_ = false;
}

}  // namespace gb::app
