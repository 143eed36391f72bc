// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/wav_stream.h"

#include <algorithm>

#include "host/report.h"

namespace gb::host {

WavStream::WavStream(WavFile& file) : file_(file), writer_([this] { run(); }) {}


void WavStream::push(const float* samples, int count) {
  const std::uint64_t written = written_.load(std::memory_order_relaxed);
  const std::uint64_t room = ring_size - (written - taken_.load(std::memory_order_acquire));
  const auto n = std::min<std::uint64_t>(room, static_cast<std::uint64_t>(count));
  for (std::uint64_t i = 0; i < n; ++i) ring_[(written + i) % ring_size] = samples[i];
  written_.store(written + n, std::memory_order_release);
  if (n < static_cast<std::uint64_t>(count)) lost_.fetch_add(count - n, std::memory_order_relaxed);
  // Taking the lock once makes sure the writer is either waiting, and is
  // woken, or has not yet looked, and will see the samples.
  { std::lock_guard lock(mutex_); }
  more_.notify_one();
}

void WavStream::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    more_.wait(lock, [this] {
      return ending_ || written_.load(std::memory_order_acquire) != taken_.load(std::memory_order_relaxed);
    });
    const bool ending = ending_;
    lock.unlock();
    const bool ok = drain();
    tell_losses();
    if (!ok) report(file_.error() + "; the rest of the sound is not saved");
    lock.lock();
    if (!ok) failed_ = true;
    if (ending || failed_) return;
  }
}

// Said when it happens, on the writer's thread: the device's never waits.
void WavStream::tell_losses() {
  if (told_losses_ || lost_.load(std::memory_order_relaxed) == 0) return;
  told_losses_ = true;
  report(file_.path() + ": samples lost while the disk does not keep up; the sound has gaps");
}

// Writes the samples in the ring, in at most two pieces where it wraps.
bool WavStream::drain() {
  const std::uint64_t written = written_.load(std::memory_order_acquire);
  std::uint64_t taken = taken_.load(std::memory_order_relaxed);
  while (taken != written) {
    const std::uint64_t at = taken % ring_size;
    const auto n = static_cast<int>(std::min(written - taken, ring_size - at));
    if (!file_.append(ring_.data() + at, n)) return false;
    taken += static_cast<std::uint64_t>(n);
    taken_.store(taken, std::memory_order_release);
  }
  return true;
}

std::string WavStream::finish() {
  if (writer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    more_.notify_one();
    writer_.join();
  }
  if (!file_.error().empty()) return file_.error();
  const std::uint64_t lost = lost_.load(std::memory_order_relaxed);
  if (lost == 0) return {};
  return file_.path() + ": " + std::to_string(lost) + " samples lost while the disk did not keep up";
}

}  // namespace gb::host
