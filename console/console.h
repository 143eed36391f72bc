// SPDX-License-Identifier: GPL-2.0-or-later
// The console services the game runs on, created once at start.
#pragma once

#include "console/keyboard.h"
#include "console/clock.h"
#include "console/random.h"
#include "console/screen.h"
#include "console/music.h"

namespace gb::console {

struct Console {
  Screen& screen;
  Keyboard& keyboard;
  Sound& sound;
  Random& random;
  Clock& clock;
};

}  // namespace gb::console
