// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/sound_queue.h"

#include <algorithm>

#include "console/events.h"

namespace gb::console {

namespace {

using ports::timer_clock_hz;
// Frequencies below this would need a divisor above 16 bits.
constexpr int lowest_frequency = 37;

std::uint32_t music_to_ticks(std::uint32_t units) {
  return std::min<std::uint32_t>(units + units / 2, SoundQueue::max_units);
}

}  // namespace

SoundQueue::SoundQueue(ports::TickSource& ticks, ports::Speaker& speaker, Events* events)
    : ticks_(ticks), speaker_(speaker), events_(events) {}

SoundQueue::~SoundQueue() { stop_player(); }

SoundQueue::Enqueue SoundQueue::enqueue_entry(SoundKind kind, int frequency,
                                              std::uint32_t units) {
  if (kind == SoundKind::gap) frequency = 0;
  const bool bad = frequency != 0 && (frequency < lowest_frequency || frequency > 32767);
  SoundEntry entry;
  entry.kind = kind;
  entry.duration = static_cast<std::uint16_t>(music_to_ticks(units));
  entry.divisor = frequency == 0 || bad ? silent_divisor
                                        : static_cast<std::uint16_t>(timer_clock_hz / frequency);
  {
    std::lock_guard lock(mutex_);
    if (used_ > accept_limit) return Enqueue::full;
    if (bad) return Enqueue::bad_frequency;
    const std::array<std::uint8_t, entry_bytes> bytes = {
        static_cast<std::uint8_t>(entry.kind), static_cast<std::uint8_t>(entry.duration & 0xFF),
        static_cast<std::uint8_t>(entry.duration >> 8),
        static_cast<std::uint8_t>(entry.divisor & 0xFF),
        static_cast<std::uint8_t>(entry.divisor >> 8)};
    const int tail = (head_ + used_) % ring_bytes;
    for (int i = 0; i < entry_bytes; ++i) ring_[(tail + i) % ring_bytes] = bytes[i];
    used_ += entry_bytes;
    if (kind == SoundKind::note) ++notes_queued_;
  }
  // Reported outside the lock: only this thread appends, so the order holds.
  if (events_ != nullptr) events_->sound_queued(entry);
  return Enqueue::accepted;
}

void SoundQueue::start_player() {
  std::lock_guard lock(mutex_);
  if (running_) return;
  running_ = true;
  speaker_.gate(true);
  ticks_.start(*this);
}

void SoundQueue::stop_player() {
  {
    std::lock_guard lock(mutex_);
    clear_player();
  }
  // Outside the lock: the tick source may wait here for a tick on its way,
  // and that tick needs the lock to find the player stopped.
  ticks_.stop();
}

void SoundQueue::clear_player() {
  head_ = 0;
  used_ = 0;
  notes_queued_ = 0;
  ticks_left_ = 0;
  speaker_.gate(false);
  running_ = false;
}

bool SoundQueue::player_busy() const {
  std::lock_guard lock(mutex_);
  // The runtime tests the two counts ORed together against 2, which is this:
  // one note left in its last tick is done.
  return notes_queued_ >= 2 || ticks_left_ >= 2;
}

void SoundQueue::tick() {
  std::lock_guard lock(mutex_);
  if (!running_) return;  // a tick that was on its way when the player stopped
  if (ticks_left_ > 0 && --ticks_left_ > 0) return;
  if (used_ == 0) {
    clear_player();
    ticks_.stop();  // from inside a tick it only marks the source stopped
    return;
  }
  const SoundEntry entry = entry_at(head_);
  head_ = (head_ + entry_bytes) % ring_bytes;
  used_ -= entry_bytes;
  if (entry.kind == SoundKind::note) --notes_queued_;
  ticks_left_ = entry.duration;
  speaker_.load_divisor(entry.divisor);
}

void SoundQueue::wait_tick() {
  if (events_ != nullptr) events_->sound_wait();
  ticks_.wait_tick();
}

SoundEntry SoundQueue::entry_at(int offset) const {
  auto byte = [&](int i) { return ring_[(offset + i) % ring_bytes]; };
  SoundEntry entry;
  entry.kind = static_cast<SoundKind>(byte(0));
  entry.duration = static_cast<std::uint16_t>(byte(1) | byte(2) << 8);
  entry.divisor = static_cast<std::uint16_t>(byte(3) | byte(4) << 8);
  return entry;
}

int SoundQueue::bytes_used() const {
  std::lock_guard lock(mutex_);
  return used_;
}

int SoundQueue::entries_queued() const { return bytes_used() / entry_bytes; }

SoundEntry SoundQueue::queued_entry(int index) const {
  std::lock_guard lock(mutex_);
  return entry_at((head_ + index * entry_bytes) % ring_bytes);
}

std::uint16_t SoundQueue::notes_queued() const {
  std::lock_guard lock(mutex_);
  return notes_queued_;
}

std::uint16_t SoundQueue::ticks_left() const {
  std::lock_guard lock(mutex_);
  return ticks_left_;
}

bool SoundQueue::running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

}  // namespace gb::console
