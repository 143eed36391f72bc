// SPDX-License-Identifier: GPL-2.0-or-later
// A held key repeating as a held PC key does, for the keys that the platform
// does not repeat itself: a gamepad's arrows, the page's on-screen arrows.
#pragma once

#include <cstdint>
#include <optional>

#include "host/pc_keyboard.h"

namespace gb::host {

// The PC keyboard's default typematic: the first repeat half a second after
// the press, then 10.9 a second.
inline constexpr std::int64_t typematic_delay_ns = 500'000'000;
inline constexpr std::int64_t typematic_period_ns = 91'743'119;

// As on the PC keyboard, only the key pressed last repeats, and letting it go
// ends the repeat even while another is still held.  Time is handed in, in
// nanoseconds of any steady clock.
class Typematic {
 public:
  // The key went down now: it repeats from now on, in place of any other.
  void pressed(KeyPosition key, std::int64_t now_ns);
  // The key came up: its repeat ends; another key's goes on.
  void released(KeyPosition key);
  // The next repeat if it is due by now, or nothing; a caller that was held
  // up takes every repeat that fell due meanwhile.
  std::optional<KeyPosition> take(std::int64_t now_ns);
  // When the next repeat falls due; nothing while no key repeats.
  std::optional<std::int64_t> next_ns() const;

 private:
  std::optional<KeyPosition> key_;
  std::int64_t next_ns_ = 0;
};

}  // namespace gb::host
