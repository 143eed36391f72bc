// SPDX-License-Identifier: GPL-2.0-or-later
// Music strings and tones, queued for the tick-driven speaker player.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/numbers.h"
#include "host/api/sound.h"

namespace gb::console {

class Events;

struct SoundEntry {
  std::uint8_t kind = 0;  // 1 note, rest or tone; 0 the gap after a note
  std::uint16_t duration = 0;  // player ticks
  std::uint16_t divisor = 0;   // 1193180 div Hz; 18 when silent
};

class Sound {
 public:
  Sound(host::TickSource& ticks, host::Speaker& speaker, Events* events = nullptr);

  void play_music(std::string_view text);
  void play_tone(std::int16_t frequency, Single duration);
  void stop_player();
};

}  // namespace gb::console
