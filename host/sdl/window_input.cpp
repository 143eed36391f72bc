// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/window_input.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>

#include "console/ports/quit.h"
#include "host/report.h"
#include "host/screenshot_file.h"
#include "host/sdl/frame_pacer.h"
#include "host/sdl/monotonic_clock.h"
#include "host/sdl/sdl_keys.h"
#include "host/stop_signals.h"
#include "host/user_folders.h"
#include "host/sdl/sdl_library.h"

namespace gb::host {

namespace {

bool is_enter(SDL_Scancode scancode) {
  return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
}

// On the PC, PrintScreen and Shift+PrintScreen never reached the keyboard
// buffer: the BIOS printed the screen.  Here they save it.  Ctrl+PrintScreen
// did reach it (00h/72h, which DOS took for printer echo) and still does;
// Alt+PrintScreen is SysRq, which gives no key event.
bool takes_screenshot(const SDL_Keysym& key) {
  return key.scancode == SDL_SCANCODE_PRINTSCREEN && (key.mod & (KMOD_CTRL | KMOD_ALT)) == 0;
}

}  // namespace

WindowInput::WindowInput(console::KeyBuffer& keys, Video& video, FrameStats& stats)
    : keys_(keys), video_(video), stats_(stats) {
  // From here the buffer calls back into this object through poll_begins and key_taken, so the
  // destructor must take the pointer out again before the object goes.
  keys_.set_host(this);
}

WindowInput::~WindowInput() { keys_.set_host(nullptr); }

// Events are handled before the check, so a close among them throws in this same poll.
void WindowInput::poll_begins() {
  pump_events();
  throw_if_quit();
}

void WindowInput::key_taken(ports::KeyEvent, std::optional<std::int64_t> entered) {
  if (entered) stats_.key_polled(*entered);
}

void WindowInput::while_waiting() { poll_begins(); }

// Events, keys among them, are taken as they come while the slot is ahead,
// and a held gamepad arrow's repeats when they fall due.
bool WindowInput::take_events_until(std::int64_t slot_ns) {
  for (;;) {
    // Saved before the clock is read, so the time the file takes comes off the wait below.
    save_screenshot_asked();
    buffer_gamepad_repeats();
    const std::int64_t now = now_ns();
    const std::int64_t remaining = slot_ns - now;
    if (remaining < FramePacer::precise_ns || closing()) break;
    // Whole milliseconds, rounded down and one less, so the wait ends short of the slot: 9.7 ms
    // ahead gives 8.
    int timeout_ms = static_cast<int>(remaining / ns_per_ms - 1);
    if (const auto repeat = gamepad_.next_repeat_ns()) {
      // Rounded up, so that the repeat is due when the wait ends: 2.3 ms gives 3. Rounded down,
      // the last fraction would give waits of 0 ms, and the loop would spin.
      timeout_ms = std::min(timeout_ms, static_cast<int>((*repeat - now + ns_per_ms - 1) / ns_per_ms));
    }
    SDL_Event event;
    if (sdl().WaitEventTimeout(&event, timeout_ms) == 1) handle_event(event);
  }
  // On false, Window::show skips its sleep and goes straight to throw_if_quit.
  return !closing();
}

void WindowInput::pump_events() {
  SDL_Event event;
  while (sdl().PollEvent(&event) == 1) handle_event(event);
  buffer_gamepad_repeats();
}

void WindowInput::buffer_gamepad_repeats() {
  while (const auto key = gamepad_.take_repeat(now_ns())) {
    // The keyboard is told of the repeat even while live keys are off; only the buffering is left
    // out.
    if (const auto typed = keyboard_.key_down(*key, {}); typed && live_keys_) buffer_key(*typed);
  }
}

std::optional<ports::KeyEvent> WindowInput::handle_event(const SDL_Event& event) {
  std::optional<ports::KeyEvent> typed;
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) video_.resized();
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) video_.repaint();
      break;
    case SDL_KEYDOWN:
      typed = key_pressed(event.key);
      break;
    case SDL_KEYUP:
      typed = keyboard_.key_up(key_position(event.key.keysym.scancode));
      break;
    default:
      if (const auto pressed = gamepad_.handle_event(event, now_ns())) {
        typed = keyboard_.key_down(*pressed, {});
      }
      break;
  }
  if (typed && live_keys_) buffer_key(*typed);
  // Returned even when it was not buffered: wait_key turns live keys off and goes by this result.
  return typed;
}

std::optional<ports::KeyEvent> WindowInput::key_pressed(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& key = event.keysym;
  if (is_enter(key.scancode) && (key.mod & KMOD_ALT) != 0) {
    // A held key sends repeats, which would flip the window back and forth. They are still
    // swallowed here, so none reaches the keyboard as Enter.
    if (event.repeat == 0) video_.toggle_fullscreen();
    return std::nullopt;
  }
  if (takes_screenshot(key)) {
    if (event.repeat == 0) screenshot_asked_ = true;
    return std::nullopt;
  }
  return keyboard_.key_down(key_position(key.scancode), key_modifiers(key.mod));
}

void WindowInput::save_screenshot_asked() {
  if (!screenshot_asked_) return;
  // Cleared before the attempt, so a save that fails is reported once and not tried again on each
  // round of the wait.
  screenshot_asked_ = false;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  try {
    const auto path = save_screenshot(video_.shown(), video_.square_pixels(),
                                      user_pictures_folder(),
                                      local);
    report("screenshot saved as " + path.string());
  } catch (const std::exception& e) {
    report(std::string("no screenshot: ") + e.what());
  }
}

// A full buffer loses the key.
void WindowInput::buffer_key(ports::KeyEvent event) { keys_.push(event, now_ns()); }

// The signal is asked for directly, so a stop counts even when no quit event was posted for it.
bool WindowInput::closing() const { return quit_ || StopSignals::requested(); }

void WindowInput::throw_if_quit() const {
  if (closing()) throw ports::QuitRequest{};
}

void WindowInput::wait_key() {
  keys_.clear();
  // Brings key events the system still holds into SDL's queue, so that the flush drops them too;
  // otherwise a key typed before the prompt could answer it. A quit event stays queued.
  sdl().PumpEvents();
  sdl().FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
  // Any key that gives a key event answers, whether or not a script plays.
  const bool live = live_keys_;
  // The answering key ends the wait without also landing in the buffer just cleared.
  live_keys_ = false;
  SDL_Event event;
  while (!closing()) {
    save_screenshot_asked();
    // With no timeout, a stop signal ends this wait through the quit event that Window's signal
    // thread posts. Alt+Enter and PrintScreen give no key event, so the wait goes on after them,
    // and the next round saves the screenshot.
    if (sdl().WaitEvent(&event) != 1 || handle_event(event)) break;
  }
  live_keys_ = live;
}

}  // namespace gb::host
