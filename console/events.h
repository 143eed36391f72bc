// SPDX-License-Identifier: GPL-2.0-or-later
// What the console services report as it happens, for traces and recordings.
#pragma once

#include "console/extended.h"

namespace gb::console {

struct SoundEntry;

class Events {
 public:
  virtual ~Events() = default;
  // A timer_seconds value, as the game reads it.
  virtual void seed_read(Single value) { (void)value; }
  // A sound entry, at the moment it is appended to the queue.
  virtual void sound_queued(const SoundEntry& entry) { (void)entry; }
  // The game is about to wait for the sound player to take an entry.
  virtual void sound_wait() {}
};

}  // namespace gb::console
