// SPDX-License-Identifier: GPL-2.0-or-later
// The queue of notes and tones, and the tick-driven speaker player.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "console/ports/speaker.h"

namespace gb::console {

class Events;

// A note, a rest or a tone is a note entry, which the player counts; the
// silent gap after a note's sounding part is not.  The value is the entry's
// first byte in the ring, as traces write it.
enum class SoundKind : std::uint8_t { gap = 0, note = 1 };

struct SoundEntry {
  SoundKind kind = SoundKind::gap;
  std::uint16_t duration = 0;  // player ticks
  std::uint16_t divisor = 0;   // 1193180 div Hz; 18 when silent
  friend bool operator==(const SoundEntry&, const SoundEntry&) = default;
};

// The entries waiting for the player: a ring of packed 5-byte records, and the
// player itself, which the tick source drives on its own thread.  Every
// change of the shared state happens under one mutex, so an append and its
// count are one step for the player, and the player takes one whole entry.
class SoundQueue final : public ports::TickSink {
 public:
  static constexpr int ring_bytes = 192;
  static constexpr int entry_bytes = 5;
  static constexpr int accept_limit = 187;  // bytes in use up to which an entry is accepted
  static constexpr std::uint16_t silent_divisor = 18;
  static constexpr std::uint32_t max_units = 65535;  // of one entry, in music units

  enum class Enqueue { accepted, full, bad_frequency };

  SoundQueue(ports::TickSource& ticks, ports::Speaker& speaker, Events* events = nullptr);
  SoundQueue(const SoundQueue&) = delete;
  SoundQueue& operator=(const SoundQueue&) = delete;
  // Stops the player, so that no tick reaches a queue that is gone.
  ~SoundQueue() override;

  // A frequency of 0 (and every gap) is the silent divisor; 37..32767 Hz are
  // sounded; anything else is a bad frequency.  Units are music units.
  Enqueue enqueue_entry(SoundKind kind, int frequency, std::uint32_t units);
  void start_player();
  // Cuts off everything queued and silences the speaker.  Not from a tick.
  void stop_player();
  bool player_busy() const;

  // The player's step, once per player tick.
  void tick() override;

  // Blocks for one player tick (the tick source's time).
  void wait_tick();

  // Read-only views, for tests and tools.
  int bytes_used() const;
  int entries_queued() const;
  SoundEntry queued_entry(int index) const;  // 0 is the oldest
  std::uint16_t notes_queued() const;
  std::uint16_t ticks_left() const;
  bool running() const;

 private:
  SoundEntry entry_at(int offset) const;
  void clear_player();

  ports::TickSource& ticks_;
  ports::Speaker& speaker_;
  Events* events_;

  mutable std::mutex mutex_;
  std::array<std::uint8_t, ring_bytes> ring_{};
  int head_ = 0;  // byte offset of the oldest entry
  int used_ = 0;  // bytes in use
  std::uint16_t notes_queued_ = 0;
  std::uint16_t ticks_left_ = 0;
  bool running_ = false;
};

}  // namespace gb::console
