// SPDX-License-Identifier: GPL-2.0-or-later
// Gamepads through SDL's own event path: a virtual pad's buttons and stick
// are set, SDL turns them into controller events, the gamepad into keys.
// Time is handed in, so that the typematic repeat is checked to the
// nanosecond without waiting for it.
#include <gtest/gtest.h>

#include <vector>

#include "host/sdl/gamepad.h"
#include "testing/virtual_pad.h"

namespace gb::host {
namespace {

constexpr std::int64_t ms = 1'000'000;
// Written out rather than taken from the gamepad's header, so that a changed
// constant shows: the PC keyboard's default typematic (the first repeat after
// half a second, then 10.9 a second), and the stick's band (pressed beyond
// 16000 of 32767, let go within 10000).
constexpr std::int64_t delay = 500 * ms;
constexpr std::int64_t period = 91'743'119;
constexpr int press = 16'000;
constexpr int release = 10'000;

class GamepadTest : public ::testing::Test {
 protected:
  Gamepad gamepad;
  int device = -1;
  SDL_Joystick* stick = nullptr;

  void SetUp() override {
    device = attach_virtual_pad();
    ASSERT_GE(device, 0) << SDL_GetError();
    stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    pump(0);  // the pad is plugged in
  }
  void TearDown() override {
    if (stick != nullptr) SDL_JoystickClose(stick);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    pump(0);
  }

  // The keys that SDL's waiting events press at this time.
  std::vector<KeyPosition> pump(std::int64_t at) {
    std::vector<KeyPosition> keys;
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
      if (const auto key = gamepad.handle_event(event, at)) keys.push_back(*key);
    }
    return keys;
  }
  std::vector<KeyPosition> button(SDL_GameControllerButton b, bool down, std::int64_t at) {
    SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
    return pump(at);
  }
  std::vector<KeyPosition> axis(SDL_GameControllerAxis a, int value, std::int64_t at) {
    SDL_JoystickSetVirtualAxis(stick, a, static_cast<Sint16>(value));
    return pump(at);
  }
  std::vector<KeyPosition> repeats_by(std::int64_t at) {
    std::vector<KeyPosition> keys;
    while (const auto key = gamepad.take_repeat(at)) keys.push_back(*key);
    return keys;
  }
};

using Keys = std::vector<KeyPosition>;

TEST_F(GamepadTest, AHeldArrowRepeatsAsAPcKeyAndStopsWhenLetGo) {
  const std::int64_t t0 = 1000 * ms;
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, t0), Keys{usb::left});
  EXPECT_EQ(repeats_by(t0 + delay - 1), Keys{});
  EXPECT_EQ(repeats_by(t0 + delay), Keys{usb::left});
  EXPECT_EQ(repeats_by(t0 + delay + period - 1), Keys{});
  // A caller held up for three periods takes the three repeats that fell due.
  EXPECT_EQ(repeats_by(t0 + delay + 3 * period),
            (Keys{usb::left, usb::left, usb::left}));
  EXPECT_EQ(*gamepad.next_repeat_ns(), t0 + delay + 4 * period);
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, t0 + 900 * ms), Keys{});
  EXPECT_FALSE(gamepad.next_repeat_ns());
  EXPECT_EQ(repeats_by(t0 + 60'000 * ms), Keys{});
}

// As on the keyboard, only the arrow pressed last repeats; letting it go
// stops the repeat even while the other is held.
TEST_F(GamepadTest, OnlyTheArrowPressedLastRepeats) {
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true, 0), Keys{usb::down});
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true, 200 * ms), Keys{usb::right});
  EXPECT_EQ(repeats_by(200 * ms + delay), Keys{usb::right});
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false, 800 * ms), Keys{});
  EXPECT_EQ(repeats_by(5000 * ms), Keys{});
}

TEST_F(GamepadTest, TheStickPressesPastItsDeadZoneAndLetsGoWellInside) {
  struct Step {
    SDL_GameControllerAxis axis;
    int value;
    Keys pressed;
    bool repeating;
  };
  const Step steps[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, press, {}, false},  // the dead zone's edge
      {SDL_CONTROLLER_AXIS_LEFTX, press + 1, {usb::right}, true},
      {SDL_CONTROLLER_AXIS_LEFTX, release + 1, {}, true},  // still held: no chatter
      {SDL_CONTROLLER_AXIS_LEFTX, press + 1, {}, true},    // not pressed again
      {SDL_CONTROLLER_AXIS_LEFTX, release, {}, false},
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, {usb::left}, true},
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, {usb::right}, true},  // straight across
      {SDL_CONTROLLER_AXIS_LEFTX, 0, {}, false},
      {SDL_CONTROLLER_AXIS_LEFTY, -20000, {usb::up}, true},  // SDL's stick is down-positive
      {SDL_CONTROLLER_AXIS_LEFTY, 20000, {usb::down}, true},
      {SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}, true},  // only the left stick steers
      {SDL_CONTROLLER_AXIS_LEFTY, 0, {}, false},
  };
  std::int64_t at = 0;
  for (const Step& s : steps) {
    at += 10 * ms;
    EXPECT_EQ(axis(s.axis, s.value, at), s.pressed) << s.axis << " " << s.value;
    EXPECT_EQ(gamepad.next_repeat_ns().has_value(), s.repeating) << s.axis << " " << s.value;
  }
}

TEST_F(GamepadTest, AAndStartAreEnterBAndBackAreEscOncePerPress) {
  struct Press {
    SDL_GameControllerButton button;
    KeyPosition key;
  };
  for (const Press p : {Press{SDL_CONTROLLER_BUTTON_A, usb::enter},
                        Press{SDL_CONTROLLER_BUTTON_START, usb::enter},
                        Press{SDL_CONTROLLER_BUTTON_B, usb::escape},
                        Press{SDL_CONTROLLER_BUTTON_BACK, usb::escape}}) {
    EXPECT_EQ(button(p.button, true, 0), Keys{p.key}) << p.button;
    EXPECT_EQ(repeats_by(10'000 * ms), Keys{}) << p.button;
    EXPECT_EQ(button(p.button, false, 0), Keys{}) << p.button;
  }
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_X, true, 0), Keys{});
}

TEST_F(GamepadTest, APadPulledOutWhileHeldStopsRepeatingAndANewOneWorks) {
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_DPAD_UP, true, 0), Keys{usb::up});
  SDL_JoystickClose(stick);
  stick = nullptr;
  SDL_JoystickDetachVirtual(device);
  device = -1;
  EXPECT_EQ(pump(10 * ms), Keys{});
  EXPECT_EQ(repeats_by(10'000 * ms), Keys{});
  SetUp();
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_DPAD_UP, true, 0), Keys{usb::up});
}

// A virtual pad pulled out by the joystick the test opened on it: device
// indexes move up as pads go, instance ids stay.
void pull_out(SDL_Joystick* stick) {
  const SDL_JoystickID instance = SDL_JoystickInstanceID(stick);
  SDL_JoystickClose(stick);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == instance) SDL_JoystickDetachVirtual(i);
  }
}

// Each pad holds its own arrows: one letting go, or pulled out, leaves the
// arrow that the other still holds repeating.
TEST_F(GamepadTest, TwoPadsHoldTheirArrowsApart) {
  const int other_device = attach_virtual_pad();
  ASSERT_GE(other_device, 0) << SDL_GetError();
  SDL_Joystick* other = SDL_JoystickOpen(other_device);
  ASSERT_NE(other, nullptr) << SDL_GetError();
  EXPECT_EQ(pump(0), Keys{});
  const auto other_button = [&](SDL_GameControllerButton b, bool down, std::int64_t at) {
    SDL_JoystickSetVirtualButton(other, b, down ? 1 : 0);
    return pump(at);
  };

  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, 0), Keys{usb::left});
  EXPECT_EQ(other_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, 100 * ms), Keys{})
      << "held already";
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, 200 * ms), Keys{});
  EXPECT_EQ(repeats_by(delay), Keys{usb::left}) << "the other pad holds it";
  pull_out(stick);
  stick = nullptr;
  device = -1;
  EXPECT_EQ(pump(300 * ms), Keys{});
  EXPECT_EQ(repeats_by(delay + period), Keys{usb::left})
      << "the pad pulled out let go of nothing the other holds";
  // The stick of the remaining pad and its D-pad hold one arrow together.
  SDL_JoystickSetVirtualAxis(other, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  EXPECT_EQ(pump(400 * ms), Keys{});
  EXPECT_EQ(other_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, 500 * ms), Keys{});
  EXPECT_TRUE(gamepad.next_repeat_ns());
  SDL_JoystickSetVirtualAxis(other, SDL_CONTROLLER_AXIS_LEFTX, 0);
  EXPECT_EQ(pump(600 * ms), Keys{});
  EXPECT_FALSE(gamepad.next_repeat_ns());
  pull_out(other);
}

}  // namespace
}  // namespace gb::host
