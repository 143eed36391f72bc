// SPDX-License-Identifier: GPL-2.0-or-later
// The window's input: SDL's events turned into PC key events in the keyboard
// buffer, the gamepad, Alt+Enter, PrintScreen and the window's closing.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "console/key_buffer.h"
#include "host/pc_keyboard.h"
#include "host/sdl/frame_stats.h"
#include "host/sdl/gamepad.h"
#include "host/sdl/video.h"
#include "host/tick_sources.h"

namespace gb::host {

// The host that types into the keyboard buffer: it takes its events in as a
// poll begins, while a page's slot is ahead and while the game waits for the
// sound player.  Once the window is closed or a stop signal came, each of
// these throws QuitRequest.
class WindowInput final : public ports::KeyListener, public WaitCheck {
 public:
  WindowInput(console::KeyBuffer& keys, Video& video, FrameStats& stats);
  ~WindowInput() override;
  WindowInput(const WindowInput&) = delete;
  WindowInput& operator=(const WindowInput&) = delete;

  // Off while a key script plays: live key presses are not buffered, closing
  // the window still ends the program.
  void set_live_keys(bool on) { live_keys_ = on; }

  void poll_begins() override;
  // A live key's time in the buffer goes to the frame statistics.
  void key_taken(ports::KeyEvent event, std::optional<std::int64_t> entered) override;
  void while_waiting() override;

  // Takes events as they come until the pacer's precise stretch before the
  // slot; false once the window is to close.
  bool take_events_until(std::int64_t slot_ns);
  void pump_events();
  // The exit prompt's key: any key that gives a key event, or the window's
  // closing.
  void wait_key();
  void throw_if_quit() const;

 private:
  bool closing() const;
  // A key event typed in the window, or nothing.  Alt+Enter is the window's.
  std::optional<ports::KeyEvent> handle_event(const SDL_Event& event);
  std::optional<ports::KeyEvent> key_pressed(const SDL_KeyboardEvent& event);
  void buffer_key(ports::KeyEvent event);
  void buffer_gamepad_repeats();
  // PrintScreen: the page shown last, saved in the pictures folder once the
  // window waits (for the next frame slot or a key), so that no pass waits
  // for the PNG file.
  void save_screenshot_asked();

  console::KeyBuffer& keys_;
  Video& video_;
  FrameStats& stats_;
  PcKeyboard keyboard_;
  Gamepad gamepad_;
  bool live_keys_ = true;
  bool quit_ = false;
  bool screenshot_asked_ = false;
};

}  // namespace gb::host
