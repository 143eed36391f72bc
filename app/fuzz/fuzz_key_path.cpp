// SPDX-License-Identifier: GPL-2.0-or-later
// The whole key path of a played game and of its replay: key presses through
// the PC key table, into the buffer through the window's event pumps, the
// recording of every buffered key, poll_key once a pass; then the recording
// parsed and replayed headless.  A replay must poll, pass for pass, what the
// played game polled.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/key_script.h"
#include "app/recorder.h"
#include "console/fuzz/fuzz_input.h"
#include "console/keyboard.h"
#include "host/pc_keyboard.h"

namespace {

using gb::fuzz::broken;
using gb::ports::KeyEvent;

// A window as the game sees it: key events arrive at any time and enter the
// buffer only when the window takes in its events, which it does as a poll
// begins and while a page is shown.  Arrivals are grouped by the take of the
// poll that they come before, so that some arrive while the poll takes keys.
class Window final : public gb::ports::KeySource {
 public:
  explicit Window(gb::console::KeyBuffer& buffer) : buffer_(buffer) {}

  void arrive(KeyEvent event) { groups_[group_].push_back(event); }
  // Later arrivals come after the poll's next take.
  void next_group() {
    if (group_ + 1 < groups_.size()) ++group_;
  }
  void poll_begins() override {
    release(take_++);
    pump();
    buffer_.poll_begins();
  }
  bool take_key(KeyEvent& event) override {
    release(take_++);  // arrives now, enters at the next pump
    return buffer_.take_key(event);
  }
  void page_shown() {
    for (std::size_t g = 0; g < groups_.size(); ++g) release(g);
    pump();
  }
  void pass_begins() {
    take_ = 0;
    group_ = 0;
  }

 private:
  void release(std::size_t group) {
    if (group >= groups_.size()) return;
    for (const KeyEvent e : groups_[group]) arrived_.push_back(e);
    groups_[group].clear();
  }
  void pump() {
    for (const KeyEvent e : arrived_) buffer_.push(e);  // a full buffer loses the key
    arrived_.clear();
  }

  gb::console::KeyBuffer& buffer_;
  std::array<std::vector<KeyEvent>, 4> groups_;
  std::vector<KeyEvent> arrived_;
  std::size_t group_ = 0;
  std::size_t take_ = 0;
};

gb::host::KeyModifiers modifiers(std::uint8_t bits) {
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
}

// The game played: what each pass polled, and the recording it left.
struct Played {
  std::vector<gb::console::KeyString> polled;
  std::string recording;
};

Played play(gb::fuzz::FuzzInput& in) {
  char* text = nullptr;
  std::size_t length = 0;
  std::FILE* file = open_memstream(&text, &length);
  gb::console::KeyBuffer buffer;
  Window window(buffer);
  gb::host::PcKeyboard keyboard_map;
  Played played;
  {
    gb::app::Recorder recorder(file, "record.txt");
    buffer.set_listener(&recorder);
    gb::console::Keyboard keyboard(window);
    for (std::int64_t pass = 0; pass < 400 && !in.empty(); ++pass) {
      recorder.pass_begins(pass);
      window.pass_begins();
      bool polled = false, cut = false, ended = false;
      while (!ended && !in.empty()) {
        switch (in.byte() % 8) {
          case 0: ended = true; break;
          case 1: {
            const std::uint8_t position = in.byte();
            if (auto e = keyboard_map.key_down(position, modifiers(in.byte()))) window.arrive(*e);
            break;
          }
          case 2:
            if (auto e = keyboard_map.key_up(in.byte())) window.arrive(*e);
            break;
          case 3: {
            const std::uint8_t character = in.byte();
            window.arrive({character, in.byte()});
            break;
          }
          case 4: window.next_group(); break;
          case 5:
            if (!polled) played.polled.push_back(keyboard.poll_key());
            polled = true;
            break;
          case 6: cut = true; break;
          default: break;
        }
      }
      if (!polled) played.polled.push_back(keyboard.poll_key());
      if (!cut) window.page_shown();  // a cut pass shows no page
    }
    recorder.end_recording();
    buffer.set_listener(nullptr);
  }
  std::fclose(file);
  played.recording.assign(text, length);
  std::free(text);
  return played;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gb::fuzz::FuzzInput in(data, size);
  const Played played = play(in);
  std::istringstream recording(played.recording);
  gb::app::KeyScript script;
  try {
    script = gb::app::parse_key_script(recording, "record.txt");
  } catch (const gb::app::ScriptError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    broken("a recording that does not read back as a key script");
  }
  gb::console::KeyBuffer buffer;
  gb::app::KeyFeeder feeder(script.keys, buffer);
  gb::console::Keyboard keyboard(buffer);
  for (std::size_t pass = 0; pass < played.polled.size(); ++pass) {
    feeder.feed(static_cast<std::int64_t>(pass));
    if (!(keyboard.poll_key() == played.polled[pass])) {
      std::fprintf(stderr, "pass %zu\n", pass);
      broken("the replay polled another key than the played game");
    }
  }
  return 0;
}
