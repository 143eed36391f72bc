// SPDX-License-Identifier: GPL-2.0-or-later
// Key scripts of any bytes: the parser either takes the script or says why
// in printable text naming the file and line; a script it takes is fed to
// the keyboard buffer pass by pass, each key once, in order, at most 15 a pass.
#include <sstream>
#include <string>

#include "app/key_script.h"
#include "console/fuzz/fuzz_input.h"
#include "host/report.h"

namespace {

using gb::fuzz::broken;

void check_message(const std::string& message) {
  if (!message.starts_with("keys.txt:")) broken("an error without the file name");
  if (gb::host::printable(message) != message) broken("an error message with a control byte or broken UTF-8");
  if (message.size() > 200) broken("an error message that quotes too much");
}

void check_feed(const gb::app::KeyScript& script) {
  gb::console::KeyBuffer buffer;
  gb::app::KeyFeeder feeder(script.keys, buffer);
  std::size_t next = 0;
  while (next < script.keys.size()) {
    const std::int64_t pass = script.keys[next].pass;
    feeder.feed(pass);
    std::size_t first = next;
    while (next < script.keys.size() && script.keys[next].pass == pass) ++next;
    const std::size_t expected = std::min<std::size_t>(next - first, 15);
    if (buffer.size() != static_cast<int>(expected)) broken("the buffer does not hold the pass's keys");
    gb::ports::KeyEvent event;
    for (std::size_t i = 0; i < expected; ++i) {
      if (!buffer.take_key(event) || !(event == script.keys[first + i].event))
        broken("a key came out of order");
    }
    if (next < script.keys.size() && script.keys[next].pass < pass) broken("passes go back");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  gb::app::KeyScript script;
  try {
    script = gb::app::parse_key_script(in, "keys.txt");
  } catch (const gb::app::ScriptError& e) {
    check_message(e.what());
    return 0;
  }
  check_feed(script);
  return 0;
}
