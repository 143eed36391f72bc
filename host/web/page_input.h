// SPDX-License-Identifier: GPL-2.0-or-later
// The page's keyboard and console text: key presses by physical position
// through the PC key table into the keyboard buffer, and the text the
// program writes (the error report, the exit prompt) shown on the page.
#pragma once

#include <string_view>

#include "console/key_buffer.h"
#include "console/ports/terminal.h"
#include "host/pc_keyboard.h"

namespace gb::host {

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

 private:
  void typed(ports::KeyEvent event);

  console::KeyBuffer& buffer_;
  PcKeyboard keyboard_;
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
