// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/frame_stats.h"

#include <algorithm>
#include <cmath>

#include "host/sdl/monotonic_clock.h"

namespace gb::host {

namespace {

// Keeps frame times and key latencies as running figures, so nothing is stored per frame. Polled
// keys gather in a pending group until the next present, which measures the gap since the previous
// present and settles the whole group against its own time. Printing only reads these sums and
// turns nanoseconds into milliseconds.
double ms(double ns) { return ns / static_cast<double>(ns_per_ms); }

}  // namespace

void FrameStats::presented(std::int64_t at_ns) {
  if (shown_ == 0) {
    first_present_ns_ = at_ns;
  } else {
    const auto frame = static_cast<double>(at_ns - last_present_ns_);
    const double n = static_cast<double>(shown_);  // frames so far, this one included
    const double delta = frame - frame_mean_ns_;
    // The mean moves before the next line uses it: the squared deviations need the distance from
    // the old mean times that from the new. Gaps of 10 and 20 give mean 15 and sum 10 * 5 = 50.
    frame_mean_ns_ += delta / n;
    frame_m2_ += delta * (frame - frame_mean_ns_);
    frame_max_ns_ = std::max(frame_max_ns_, at_ns - last_present_ns_);
  }
  ++shown_;
  last_present_ns_ = at_ns;
  if (pending_keys_ > 0) {
    keys_ += pending_keys_;
    // Sums all the waits at once: keys buffered at 3 and 5 and presented at 10 give 2 * 10 - 8 =
    // 12, which is 7 + 5.
    key_sum_ns_ += static_cast<double>(pending_keys_ * at_ns - pending_sum_ns_);
    key_max_ns_ = std::max(key_max_ns_, at_ns - pending_oldest_ns_);
    pending_keys_ = 0;
    pending_sum_ns_ = 0;
  }
}

void FrameStats::key_polled(std::int64_t buffered_ns) {
  if (pending_keys_ == 0) pending_oldest_ns_ = buffered_ns;
  ++pending_keys_;
  pending_sum_ns_ += buffered_ns;
}

void FrameStats::print(std::FILE* out) const {
  // The first present only starts the clock, so n presents bound n - 1 frames.
  const std::int64_t frames = shown_ > 1 ? shown_ - 1 : 0;
  const double seconds = static_cast<double>(last_present_ns_ - first_present_ns_) / ns_per_s;
  const double rate = seconds > 0 ? static_cast<double>(frames) / seconds : 0;
  const double sd = frames > 1 ? std::sqrt(frame_m2_ / static_cast<double>(frames - 1)) : 0;
  std::fprintf(out, "shown passes: %lld, %.3f per second\n", static_cast<long long>(shown_), rate);
  std::fprintf(out, "frame time: mean %.3f ms, sd %.3f ms, max %.3f ms\n", ms(frame_mean_ns_),
               ms(sd), ms(static_cast<double>(frame_max_ns_)));
  const double key_mean = keys_ > 0 ? key_sum_ns_ / static_cast<double>(keys_) : 0;
  std::fprintf(out, "key to present: %lld keys, mean %.3f ms, max %.3f ms\n",
               static_cast<long long>(keys_), ms(key_mean), ms(static_cast<double>(key_max_ns_)));
}

}  // namespace gb::host
