// SPDX-License-Identifier: GPL-2.0-or-later
// Standard output and the one key wait of the exit prompt.
#pragma once

#include <string_view>

namespace gb::ports {

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Bytes to standard output, unchanged (CR LF stays CR LF).
  virtual void write(std::string_view bytes) = 0;
  virtual bool input_is_console() = 0;
  virtual bool output_is_console() = 0;
  // Empties the keyboard buffer, then blocks until one key is pressed (in the
  // game window while it is up); the key is not echoed.
  virtual void wait_key() = 0;
};

}  // namespace gb::ports
