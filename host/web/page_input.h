// SPDX-License-Identifier: GPL-2.0-or-later
// The page's keyboard and console text: key presses by physical position
// through the PC key table into the keyboard buffer, and the text the
// program writes (the error report, the exit prompt) shown on the page.
// The page's on-screen controls and the browser's gamepads give keys the
// same way, their held arrows repeating as a held PC key does.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/key_buffer.h"
#include "console/ports/terminal.h"
#include "host/gamepad_keys.h"
#include "host/pc_keyboard.h"
#include "host/typematic.h"

namespace gb::host {

// The page's on-screen controls, in the order the page numbers them.  A tap
// on the picture is Space: a key for the pages that take any key, and none
// that the menu or play act on.
enum class OnScreenControl { left, right, up, down, escape, enter, tap, count };

// The key position of an on-screen control.
KeyPosition control_key(OnScreenControl control);

class PageKeys {
 public:
  // Listens to the page's key presses from now on.
  explicit PageKeys(console::KeyBuffer& buffer);
  ~PageKeys();
  PageKeys(const PageKeys&) = delete;
  PageKeys& operator=(const PageKeys&) = delete;

  // Empties the buffer, then yields to the browser until a key press gives
  // a key event; that key is not buffered.
  void wait_key();

  // From the browser; true when the browser's own handling of the key is
  // to be prevented.
  bool key_down(std::string_view code, KeyModifiers modifiers);
  void key_up(std::string_view code);

  // An on-screen control pressed or let go, at now_ns on the page's clock.
  void control(OnScreenControl control, bool down, std::int64_t now_ns);
  GamepadKeys& pads() { return pads_; }
  // A key that a gamepad pressed.
  void pad_pressed(std::optional<KeyPosition> key);
  // Buffers the repeats of held arrows that fell due by now.
  void take_repeats(std::int64_t now_ns);
  // When the next repeat falls due; nothing while no arrow is held.
  std::optional<std::int64_t> next_repeat_ns() const;

 private:
  void press(KeyPosition key);
  void typed(ports::KeyEvent event);

  console::KeyBuffer& buffer_;
  PcKeyboard keyboard_;
  Typematic control_repeat_;
  GamepadKeys pads_;
  bool waiting_ = false;
};

// The page's console: text goes to the page's text panel.
class PageTerminal final : public ports::Terminal {
 public:
  // keys may be null: nobody answers a prompt then.
  explicit PageTerminal(PageKeys* keys) : keys_(keys) {}

  void write(std::string_view bytes) override;
  bool input_is_console() override { return keys_ != nullptr; }
  bool output_is_console() override { return true; }
  void wait_key() override;

 private:
  PageKeys* keys_;
};

}  // namespace gb::host
