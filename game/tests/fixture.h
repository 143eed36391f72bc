// SPDX-License-Identifier: GPL-2.0-or-later
// A console made of test doubles, and a game state laid out by hand, so that
// each test can run single passes or single steps and look at the pages.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/events.h"
#include "console/music.h"
#include "game/key_strings.h"
#include "game/loop.h"
#include "game/state.h"
#include "console/ports/display.h"
#include "console/key_buffer.h"
#include "console/ports/speaker.h"
#include "console/ports/time.h"

namespace gb::game::testing {

using Page = std::array<std::uint8_t, ports::page_pixels>;

// Every sound entry, in the order the game queued them.
class SoundLog final : public console::Events {
 public:
  void sound_queued(const console::SoundEntry& entry) override { entries.push_back(entry); }
  std::vector<console::SoundEntry> entries;
};

// Counts the shows and keeps the last page shown, with the number of sound
// entries that had been queued when it was shown.
class RecordingDisplay final : public ports::Display {
 public:
  explicit RecordingDisplay(const SoundLog& sounds) : sounds_(sounds) {}
  void set_graphics_mode(bool) override {}
  void show(ports::PagePixels pixels) override {
    ++shows;
    std::copy(pixels.begin(), pixels.end(), last_shown.begin());
    sounds_at_last_show = sounds_.entries.size();
  }
  int shows = 0;
  Page last_shown{};
  std::size_t sounds_at_last_show = 0;

 private:
  const SoundLog& sounds_;
};

// A player tick is delivered each time the sound service waits for one.
class StepTicks final : public ports::TickSource {
 public:
  void start(ports::TickSink& sink) override { sink_ = &sink; }
  void stop() override { sink_ = nullptr; }
  void wait_tick() override {
    if (sink_ != nullptr) sink_->tick();
  }

 private:
  ports::TickSink* sink_ = nullptr;
};

class QuietSpeaker final : public ports::Speaker {
 public:
  void gate(bool) override {}
  void load_divisor(std::uint16_t) override {}
};

class FixedTime final : public ports::TimeSource {
 public:
  ports::TimeOfDay time_of_day() override { return {12, 0, 0, 50}; }
};

namespace keys {
inline constexpr ports::KeyEvent esc{27, 0x01};
inline constexpr ports::KeyEvent enter{13, 0x1C};
inline constexpr ports::KeyEvent up{0, 0x48};
inline constexpr ports::KeyEvent down{0, 0x50};
inline constexpr ports::KeyEvent left{0, 0x4B};
inline constexpr ports::KeyEvent right{0, 0x4D};
inline constexpr ports::KeyEvent letter_a{'a', 0x1E};
}  // namespace keys

// Colours as read back from a page.
inline constexpr std::uint8_t green = 2;
inline constexpr std::uint8_t yellow = 14;

class GameFixture {
 public:
  // The graphics mode, and the music settings that every new field leaves
  // (background mode, length 40), with the log emptied after them.
  GameFixture() {
    screen.set_screen_mode(console::graphics_mode, 1, 0);
    sound.play_music("mb l40 a");
    sounds.entries.clear();
  }

  // A game in play: the menu has been left, ball and paddle stand in the open
  // field and every stone stands in the top-right cell, far from the ball.
  void prepare_play() {
    screen.drawing_page().pixels.fill(0);
    state.last_stone = 30;
    if (!state.stone_state.exists()) {
      state.stone_col.dim_int_array(0, 30);
      state.stone_row.dim_int_array(0, 30);
      state.stone_state.dim_int_array(0, 30);
    }
    for (std::int16_t i = 0; i <= 30; ++i) place_stone(i, 24, 0);
    state.game_mode = 1;
    state.menu_pending = 2;
    state.help_open = 0;
    state.about_open = 0;
    state.score = 0;
    state.balls = 4;
    state.stones_left = 31;
    state.step_bonus = 1;
    place_ball(100, 100, 1, 1);
    state.ball_step_x = 2;
    state.ball_step_y = 2;
    state.paddle_x = 130;
    state.paddle_y = 190;
  }
  void prepare_menu(float choice) {
    prepare_play();
    state.game_mode = 2;
    state.menu_choice = choice;
  }

  void place_stone(std::int16_t i, std::int16_t col, std::int16_t row, std::int16_t standing = 1) {
    state.stone_col[i] = col;
    state.stone_row[i] = row;
    state.stone_state[i] = standing;
  }
  void break_all_stones_but(std::int16_t kept) {
    for (std::int16_t i = 0; i <= 30; ++i) state.stone_state[i] = i == kept ? 1 : 2;
  }
  void place_ball(float x, float y, float dir_x, float dir_y) {
    state.ball_x = x;
    state.ball_y = y;
    state.ball_dir_x = dir_x;
    state.ball_dir_y = dir_y;
  }

  void press(ports::KeyEvent key) { ASSERT_TRUE(keys_buffer.push(key)); }
  PassOutcome pass() { return run_pass(state, console); }

  std::uint8_t drawn(int x, int y) const { return screen.drawing_page().at(x, y); }
  void paint(int x, int y, std::uint8_t colour) { screen.drawing_page().at(x, y) = colour; }

  // How many pixels of the text cell hold the colour.
  int cell_pixels(const Page& page, int row, int column, std::uint8_t colour) const {
    int count = 0;
    for (int y = 8 * (row - 1); y < 8 * row; ++y)
      for (int x = 8 * (column - 1); x < 8 * column; ++x) count += page[y * ports::page_width + x] == colour;
    return count;
  }
  Page drawing_copy() const {
    Page page{};
    std::copy(screen.drawing_page().pixels.begin(), screen.drawing_page().pixels.end(), page.begin());
    return page;
  }

  SoundLog sounds;
  RecordingDisplay display{sounds};
  console::KeyBuffer keys_buffer;
  StepTicks ticks;
  QuietSpeaker speaker;
  FixedTime time;
  console::Screen screen{display};
  console::Keyboard keyboard{keys_buffer};
  console::Sound sound{ticks, speaker, &sounds};
  console::Random random;
  console::Clock clock{time};
  console::Console console{screen, keyboard, sound, random, clock};
  GameState state;
};

}  // namespace gb::game::testing
