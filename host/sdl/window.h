// SPDX-License-Identifier: GPL-2.0-or-later
// The game window: it shows the visible page, paces the shown passes, turns
// key presses into PC key events and is the console of the exit prompt.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <thread>

#include "console/ports/display.h"
#include "console/key_buffer.h"
#include "console/ports/terminal.h"
#include "host/pc_keyboard.h"
#include "host/scaling.h"
#include "host/sdl/gamepad.h"
#include "host/sdl/sharp_scaling.h"
#include "host/stop_signals.h"
#include "host/tick_sources.h"

namespace gb::host {

struct WindowOptions {
  int scale = 0;  // whole-number scale of the page; 0: the largest that fits the screen
  bool square_pixels = false;  // false: 320 by 200 shown as 4:3, pixels 1.2 times taller than wide
  bool fullscreen = false;
  int fps = 60;  // shown passes per second, 1..1000
  bool stats = false;
  Scaling scaling = Scaling::automatic;
  // The window's icon, icon_size by icon_size ColourIndex values; none when empty.
  std::span<const std::uint8_t> icon;
  int icon_size = 0;
  // The window's class, by which a desktop ties the window to its menu entry:
  // the application id that names the desktop entry.  Empty: SDL's own.
  std::string_view app_id;
};

// How the player left the window: fullscreen or not, and, when it ends out
// of fullscreen at another size than it started, the whole-number scale that
// size holds.
struct WindowEnd {
  bool fullscreen = false;
  std::optional<int> scale;
};

// The part of a window's drawable area that shows the page: as large as
// fits, in the page's shown aspect, centred, the rest black.
SDL_Rect shown_area(int drawable_width, int drawable_height, bool square_pixels);

// Frame times and key-to-present latencies, summed as they come.
class FrameStats {
 public:
  void presented(std::int64_t at_ns);
  // A live key event that a pass polled, buffered at this time; counted at
  // the next present.
  void key_polled(std::int64_t buffered_ns);
  void print(std::FILE* out) const;

 private:
  std::int64_t shown_ = 0;
  std::int64_t first_present_ns_ = 0;
  std::int64_t last_present_ns_ = 0;
  double frame_mean_ns_ = 0;  // running mean and sum of squared deviations
  double frame_m2_ = 0;
  std::int64_t frame_max_ns_ = 0;
  std::int64_t keys_ = 0;
  double key_sum_ns_ = 0;
  std::int64_t key_max_ns_ = 0;
  // Keys polled since the last present.
  std::int64_t pending_keys_ = 0;
  std::int64_t pending_sum_ns_ = 0;
  std::int64_t pending_oldest_ns_ = 0;
};

class Window final : public ports::Display,
                     public ports::KeySource,
                     public ports::Terminal,
                     public WaitCheck {
 public:
  // Throws std::runtime_error with SDL's reason when the window cannot open.
  Window(const WindowOptions& options, console::KeyBuffer& keys);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Off while a key script plays: live key presses are not buffered, closing
  // the window still ends the program.
  void set_live_keys(bool on) { live_keys_ = on; }
  // The frame statistics, on standard error.
  void print_stats();
  WindowEnd end_state() const;

  // Display.  show presents at once, then waits for the next frame slot.
  // Both throw QuitRequest once the window is closed or a stop signal came.
  void set_graphics_mode(bool graphics) override;
  void show(ports::PagePixels pixels) override;

  // KeySource: a poll begins with the events waiting in the window, then
  // takes from the buffer.
  void poll_begins() override;
  bool take_key(ports::KeyEvent& event) override;

  // WaitCheck: while the game waits for the sound player, the window takes
  // its events; throws QuitRequest once it is closed or a stop signal came.
  void while_waiting() override;

  // Terminal.  wait_key returns when the window is closed too.
  void write(std::string_view bytes) override;
  bool input_is_console() override;
  bool output_is_console() override;
  void wait_key() override;

 private:
  void open_window(const WindowOptions& options);
  void choose_scaling(Scaling scaling, bool on_processor);
  void set_icon(const WindowOptions& options);
  void check_fullscreen();
  void close_window();
  void map_colours(std::uint32_t pixel_format);
  void fit_to_window();
  bool take_surface();
  void present(ports::PagePixels pixels);
  void present_on_surface(ports::PagePixels pixels);
  SDL_Point draw_page_rows(ports::PagePixels pixels, int first, int end);
  void repaint();
  void fill_borders();
  void wait_for_slot();
  void pump_events();
  // A key event typed in the window, or nothing.  Alt+Enter is the window's.
  std::optional<ports::KeyEvent> handle_event(const SDL_Event& event);
  void buffer_key(ports::KeyEvent event);
  // PrintScreen: the page shown last, saved in the pictures folder once the
  // window waits (for the next frame slot or a key), so that no pass waits
  // for the PNG file.
  void save_screenshot_asked();
  void buffer_gamepad_repeats();
  void throw_if_quit() const;

  console::KeyBuffer& keys_;
  PcKeyboard keyboard_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::optional<SharpScaling> sharp_;  // nothing: nearest neighbour
  // Without graphics hardware there is no renderer: the page is drawn into
  // the window surface, and only the rows that differ from shown_ are drawn.
  SDL_Surface* surface_ = nullptr;
  bool sharp_surface_ = false;
  SharpDrawing sharp_drawing_;
  int surface_w_ = 0;
  int surface_h_ = 0;
  bool redraw_all_ = true;
  std::array<std::uint8_t, ports::page_pixels> shown_{};  // the page shown last
  std::array<std::uint32_t, 16> colours_{};  // the palette in the pixel format drawn into
  SDL_Rect area_{};  // where the page is shown in the window
  bool square_pixels_;
  bool live_keys_ = true;
  bool quit_ = false;
  bool screenshot_asked_ = false;
  bool stats_on_;
  std::int64_t period_ns_;
  std::int64_t next_slot_ns_ = 0;
  // When each buffered live key event entered the buffer, oldest first.
  std::array<std::int64_t, console::KeyBuffer::capacity> key_times_{};
  int key_times_first_ = 0;
  int key_times_count_ = 0;
  FrameStats stats_;
  Gamepad gamepad_;
  // The window's size out of fullscreen at the start.
  int start_w_ = 0;
  int start_h_ = 0;
  // When to look whether fullscreen, asked for, was granted; 0: not to look.
  std::int64_t fullscreen_check_ns_ = 0;
  std::optional<StopSignals> stop_signals_;
  std::thread signal_watch_;
};

}  // namespace gb::host
