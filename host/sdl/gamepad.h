// SPDX-License-Identifier: GPL-2.0-or-later
// Gamepads as the keys the game knows: the D-pad and the left stick are the
// arrow keys, held ones repeating as a held PC key does; A and Start are
// Enter, B and Back are Esc.  Pads come and go while the game runs; SDL's own
// controller database names their buttons.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>

#include "host/pc_keyboard.h"

namespace gb::host {

// The PC keyboard's default typematic: the first repeat half a second after
// the press, then 10.9 a second.
inline constexpr std::int64_t typematic_delay_ns = 500'000'000;
inline constexpr std::int64_t typematic_period_ns = 91'743'119;

// The left stick's travel, of 32767, beyond which it presses an arrow, and
// within which a pressed arrow lets go again: the gap keeps a stick held near
// the edge from chattering.
inline constexpr int stick_press = 16'000;
inline constexpr int stick_release = 10'000;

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
  std::optional<KeyPosition> take_repeat(std::int64_t now_ns);
  // When the next repeat falls due; nothing while no arrow repeats.
  std::optional<std::int64_t> next_repeat_ns() const;

 private:
  enum Direction { up, down, left, right, directions };
  using Held = std::array<bool, directions>;

  // One pad plugged in, with the arrows its D-pad and its stick hold.
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID instance = -1;
    Held dpad{};
    Held stick{};
  };

  void open(int device_index);
  void close(SDL_JoystickID instance);
  Pad* pad_of(SDL_JoystickID instance);
  std::optional<KeyPosition> pad_button(Pad& pad, std::uint8_t button, bool pressed,
                                        std::int64_t now_ns);
  std::optional<KeyPosition> stick_moved(Pad& pad, std::uint8_t axis, int value,
                                         std::int64_t now_ns);
  // An arrow is held while any pad's D-pad or stick holds it.
  Held held() const;
  // The arrows held after a change on one pad, given those held before it.
  std::optional<KeyPosition> arrows_changed(const Held& before, std::int64_t now_ns);

  bool available_ = false;
  std::array<Pad, 8> pads_{};
  int repeating_ = -1;  // the arrow pressed last while it is held; -1: none
  std::int64_t next_repeat_ns_ = 0;
};

}  // namespace gb::host
