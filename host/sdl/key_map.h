// SPDX-License-Identifier: GPL-2.0-or-later
// The PC keyboard's character and scan codes (US layout, enhanced keyboard)
// of SDL key presses.  Characters come from the layout, not from the window
// system's text input, so every key gives what it gives on the PC.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "host/api/keys.h"

namespace gb::host {

class KeyMap {
 public:
  // The key event of a key press (or of its repeat) with these SDL modifiers;
  // nothing for keys that give none on the PC (Shift, Ctrl+1, a digit typed
  // with Alt on the keypad, ...).
  std::optional<KeyEvent> key_down(SDL_Scancode scancode, std::uint16_t modifiers);
  // Letting go of Alt after digits on the keypad types the code they make.
  std::optional<KeyEvent> key_up(SDL_Scancode scancode);

 private:
  int alt_code_ = -1;  // the code typed so far with Alt and the keypad; -1: none
};

}  // namespace gb::host
