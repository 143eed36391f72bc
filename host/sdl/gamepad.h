// SPDX-License-Identifier: GPL-2.0-or-later
// The window's gamepads, through SDL's game controllers: pads come and go
// while the game runs, SDL's own controller database names their buttons,
// and the shared gamepad keys turn them into keys.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>

#include "host/gamepad_keys.h"

namespace gb::host {

class Gamepad {
 public:
  // Without SDL's controller support the game plays on without gamepads.
  Gamepad();
  ~Gamepad();
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  // The key pressed by this event at this time, or nothing.  Pads plugged
  // in or pulled out are opened and closed here.
  std::optional<KeyPosition> handle_event(const SDL_Event& event, std::int64_t now_ns);
  // The held arrow's next repeat if it is due by now, or nothing; a caller
  // that was held up takes every repeat that fell due meanwhile.
  std::optional<KeyPosition> take_repeat(std::int64_t now_ns) { return keys_.repeat().take(now_ns); }
  // When the next repeat falls due; nothing while no arrow repeats.
  std::optional<std::int64_t> next_repeat_ns() const { return keys_.repeat().next_ns(); }

 private:
  // One pad plugged in; its slot in keys_ is its place here.
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID instance = -1;
  };

  void open(int device_index);
  void close(SDL_JoystickID instance);
  // The slot of a pad plugged in, or -1.
  int slot_of(SDL_JoystickID instance) const;
  std::optional<KeyPosition> pad_button(int slot, std::uint8_t button, bool pressed,
                                        std::int64_t now_ns);
  std::optional<KeyPosition> stick_moved(int slot, std::uint8_t axis, int value,
                                         std::int64_t now_ns);

  bool available_ = false;
  std::array<Pad, GamepadKeys::max_pads> pads_{};
  GamepadKeys keys_;
};

}  // namespace gb::host
