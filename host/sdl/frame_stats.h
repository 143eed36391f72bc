// SPDX-License-Identifier: GPL-2.0-or-later
// The window's frame statistics (--stats): frame times, and how long a key
// took from entering the buffer to the present after the pass that polled it.
#pragma once

#include <cstdint>
#include <cstdio>

namespace gb::host {

// Frame times and key-to-present latencies, summed as they come.
class FrameStats {
 public:
  void presented(std::int64_t at_ns);
  // A live key event that a pass polled, buffered at this time; counted at
  // the next present.
  void key_polled(std::int64_t buffered_ns);
  void print(std::FILE* out) const;

 private:
  std::int64_t shown_ = 0;
  std::int64_t first_present_ns_ = 0;
  std::int64_t last_present_ns_ = 0;
  double frame_mean_ns_ = 0;  // running mean and sum of squared deviations
  double frame_m2_ = 0;
  std::int64_t frame_max_ns_ = 0;
  std::int64_t keys_ = 0;
  double key_sum_ns_ = 0;
  std::int64_t key_max_ns_ = 0;
  // Keys polled since the last present.
  std::int64_t pending_keys_ = 0;
  std::int64_t pending_sum_ns_ = 0;
  std::int64_t pending_oldest_ns_ = 0;
};

}  // namespace gb::host
