// SPDX-License-Identifier: GPL-2.0-or-later
// The window's video: opening the window, presenting the page, scaling it
// and fullscreen.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

#include "console/ports/display.h"
#include "host/scaling.h"
#include "host/sdl/sharp_scaling.h"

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

// The window's video: it opens the window, presents the visible page scaled
// to the window's size, and goes in and out of fullscreen.
class Video {
 public:
  // Throws std::runtime_error with advice, or SDL's reason, when the window
  // cannot open.
  explicit Video(const WindowOptions& options);
  ~Video();
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

  // The connection to the display went away: the run is ending as on a stop
  // signal, and nothing may call into the window system any more.
  static bool display_lost();

  // The screen goes back to the program's starter: the window goes away.
  void hide();
  void show_black();
  void present(ports::PagePixels pixels);
  // After a present at this time: says once if fullscreen, asked for, was
  // not granted.
  void presented(std::int64_t at_ns);
  // The picture shown last, again: when the window was uncovered.
  void repaint();
  void resized();
  void toggle_fullscreen();
  WindowEnd end_state() const;
  // Which of SDL's video drivers and renderers draw the window, for the
  // frame statistics: what a slow or blank window is first asked.
  void print_drawing(std::FILE* out) const;

  // The page shown last, as PrintScreen saves it.
  ports::PagePixels shown() const { return ports::PagePixels(shown_); }
  bool square_pixels() const { return square_pixels_; }

 private:
  void open_window(const WindowOptions& options);
  void choose_scaling(Scaling scaling, bool on_processor);
  void set_icon(const WindowOptions& options);
  void check_fullscreen();
  void close_window();
  void map_colours(std::uint32_t pixel_format);
  void fit_to_window();
  bool take_surface();
  void present_on_surface(ports::PagePixels pixels);
  SDL_Point draw_page_rows(ports::PagePixels pixels, int first, int end);
  void fill_borders();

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
  // The window's size out of fullscreen at the start.
  int start_w_ = 0;
  int start_h_ = 0;
  // When to look whether fullscreen, asked for, was granted; 0: not to look.
  std::int64_t fullscreen_check_ns_ = 0;
};

}  // namespace gb::host
