// SPDX-License-Identifier: GPL-2.0-or-later
// Key scripts: the key events and timer readings that a run plays instead of
// a live keyboard and clock.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_buffer.h"

namespace gb::app {

struct ScriptedKey {
  std::int64_t pass;  // enters the buffer before the key poll of this pass
  ports::KeyEvent event;
  friend bool operator==(const ScriptedKey&, const ScriptedKey&) = default;
};

struct KeyScript {
  std::vector<ScriptedKey> keys;  // in file order; passes never decrease
  std::vector<float> seeds;       // timer readings, in file order
  std::optional<std::int64_t> end;  // the passes played, from an 'end N' line
};

// A script is read whole before the run, from a file or a page's download.
constexpr std::size_t max_key_script_bytes = std::size_t{64} << 20;

// "FILE:LINE: reason", or "FILE: reason" when the file cannot be read.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `name` is the file name used in error messages.
KeyScript parse_key_script(std::istream& in, const std::string& name);
// The same from text in memory (a page's fetched script), without a stream.
KeyScript parse_key_script(std::string_view text, const std::string& name);
// "-" reads standard input.
KeyScript load_key_script(const std::string& path);

// Hands the scripted keys of each pass to the keyboard buffer, in order.
class KeyFeeder {
 public:
  KeyFeeder(const std::vector<ScriptedKey>& keys, console::KeyBuffer& buffer)
      : keys_(keys), buffer_(buffer) {}
  // Before the key poll of pass `index`: every key of that pass enters the
  // buffer; one that finds it full is lost.
  void feed(std::int64_t index);

 private:
  const std::vector<ScriptedKey>& keys_;
  console::KeyBuffer& buffer_;
  std::size_t next_ = 0;
};

}  // namespace gb::app
