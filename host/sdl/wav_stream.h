// SPDX-License-Identifier: GPL-2.0-or-later
// The samples the audio device is given, on their way into a WAV file.  The
// device's thread must never wait for a disk, so it only copies them into a
// ring; a thread of the stream's own writes them out.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "host/wav_file.h"

namespace gb::host {

class WavStream {
 public:
  explicit WavStream(WavFile& file);
  ~WavStream() { finish(); }
  WavStream(const WavStream&) = delete;
  WavStream& operator=(const WavStream&) = delete;

  // On the device's thread: never blocks on the disk.  Samples that find the
  // ring full (the disk has stalled for over a second) are counted as lost.
  void push(const float* samples, int count);

  // Writes what is still in the ring and ends the writing thread; what went
  // wrong with the file, or empty.  A failed write and the first samples
  // lost are said on standard error as they happen too.
  std::string finish();

 private:
  static constexpr std::uint32_t ring_size = 1 << 16;  // 1.4 s at 48 kHz

  void run();
  bool drain();
  void tell_losses();

  WavFile& file_;
  std::array<float, ring_size> ring_{};
  std::atomic<std::uint64_t> written_{0};  // samples put in, by the device's thread
  std::atomic<std::uint64_t> taken_{0};    // samples taken out, by the writer
  std::atomic<std::uint64_t> lost_{0};
  std::mutex mutex_;
  std::condition_variable more_;
  bool ending_ = false;
  bool failed_ = false;
  bool told_losses_ = false;  // the writer's own
  std::thread writer_;
};

}  // namespace gb::host
