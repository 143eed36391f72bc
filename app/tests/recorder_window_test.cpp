// SPDX-License-Identifier: GPL-2.0-or-later
// A recording of keys typed on the window's keyboard replays as it was played.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/key_script.h"
#include "app/recorder.h"
#include "console/keyboard.h"
#include "host/sdl/window.h"

namespace gb::app {
namespace {

using ports::KeyEvent;

// A key pressed on the window's keyboard: SDL queues it until the window takes its events.
void press(SDL_Scancode key, std::uint16_t mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = key;
  event.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Keys that arrive while a poll is taking keys: one after every take.
class ArrivingDuringThePoll final : public ports::KeySource {
 public:
  explicit ArrivingDuringThePoll(ports::KeySource& keys) : keys_(keys) {}
  void poll_begins() override { keys_.poll_begins(); }
  bool take_key(KeyEvent& event) override {
    const bool taken = keys_.take_key(event);
    if (arriving_ > 0) {
      --arriving_;
      press(SDL_SCANCODE_Z);
    }
    return taken;
  }
  int arriving_ = 0;

 private:
  ports::KeySource& keys_;
};

std::vector<console::KeyString> replayed_polls(const std::string& recording, int passes) {
  const KeyScript script = parse_key_script(recording, "recording");
  console::KeyBuffer buffer;
  KeyFeeder feeder(script.keys, buffer);
  console::Keyboard keyboard(buffer);
  std::vector<console::KeyString> polls;
  for (int pass = 0; pass < passes; ++pass) {
    feeder.feed(pass);
    polls.push_back(keyboard.poll_key());
  }
  return polls;
}

// A full buffer whose oldest event is Ctrl-Break: the poll takes the break
// and takes again, and a key typed meanwhile must not slip in where a replay,
// which puts every key in before the poll, has no room for it.
TEST(Recorder, AReplayPollsWhatTheWindowPolled) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  console::KeyBuffer buffer;
  std::optional<host::Window> window;
  try {
    window.emplace(host::WindowOptions{}, buffer);
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << "no window on SDL's dummy driver: " << e.what();
  }
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* file = open_memstream(&data, &size);
  ArrivingDuringThePoll arriving(buffer);
  Recorder recorder(file, "record.txt");
  buffer.set_listener(&recorder);
  console::Keyboard keyboard(arriving);

  constexpr int passes = 20;
  std::vector<console::KeyString> live;
  for (int pass = 0; pass < passes; ++pass) {
    recorder.pass_begins(pass);
    if (pass == 1) {
      press(SDL_SCANCODE_PAUSE, KMOD_LCTRL);
      for (int i = 0; i < 14; ++i) press(SDL_SCANCODE_A);
      arriving.arriving_ = 2;
    }
    live.push_back(keyboard.poll_key());
  }
  window.reset();
  ::unsetenv("SDL_VIDEODRIVER");
  std::fclose(file);
  const std::string recording(data, size);
  std::free(data);
  EXPECT_EQ(live[1], console::KeyString::character('a'));
  EXPECT_EQ(replayed_polls(recording, passes), live) << recording;
}

}  // namespace
}  // namespace gb::app
