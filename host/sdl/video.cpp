// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/video.h"

#include <SDL_syswm.h>
#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/report.h"
#include "host/sdl/monotonic_clock.h"
#include "host/sdl/sdl_library.h"
#include "host/stop_signals.h"

namespace gb::host {

namespace {

// The page's shown height in page-width units: 4:3 makes 200 rows as tall
// as 240 square ones.
constexpr int shown_height(bool square_pixels) { return square_pixels ? ports::page_height : 240; }

[[noreturn]] void sdl_failed() { throw std::runtime_error(sdl().GetError()); }

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The display the window was to open on, and what a player can try.
std::string display_advice() {
  const std::string x = environment("DISPLAY");
  const std::string wayland = environment("WAYLAND_DISPLAY");
  const std::string which = !x.empty()         ? "the X display '" + x + "'"
                            : !wayland.empty() ? "the Wayland display '" + wayland + "'"
                                               : "a display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  return "cannot open " + which +
         ". Start the game from a desktop session, or check that DISPLAY names a running X "
         "server (ssh -X, xvfb-run); --headless --passes N runs without a window";
}

[[noreturn]] void display_failed() {
  throw std::runtime_error(display_advice() + " (SDL: " + sdl().GetError() + ")");
}

// SDL 2 has no hint for the window's class: its X11 and Wayland drivers read
// these variables when the video starts.  A player's own setting stays.
void set_window_class(std::string_view app_id) {
  if (app_id.empty()) return;
  const std::string id(app_id);
  ::setenv("SDL_VIDEO_X11_WMCLASS", id.c_str(), 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", id.c_str(), 0);
}

// With no display to reach, SDL falls back to drivers whose windows nobody
// sees and nobody can close; the game would play on unseen.  They serve only
// when asked for by name (SDL_VIDEODRIVER).
void refuse_invisible_display() {
  const char* driver = sdl().GetCurrentVideoDriver();
  if (driver == nullptr || sdl().GetHint(SDL_HINT_VIDEODRIVER) != nullptr) return;
  if (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    throw std::runtime_error(display_advice() + " (only SDL's " + driver + " video driver started)");
  }
}

// Room for the window's title bar and frame, which the window system adds
// around the size asked for and does not tell before the window is up.
constexpr int title_bar_room = 64;

std::optional<SDL_Rect> usable_bounds() {
  SDL_Rect usable{};
  if (sdl().GetDisplayUsableBounds(0, &usable) != 0) return std::nullopt;
  return usable;
}

// The largest whole-number scale whose window, title bar included, fits the
// usable part of the screen.
int fitting_scale(bool square_pixels) {
  const std::optional<SDL_Rect> usable = usable_bounds();
  if (!usable) return 2;
  const int scale = std::min(usable->w / ports::page_width,
                             (usable->h - title_bar_room) / shown_height(square_pixels));
  return std::max(scale, 1);
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The window's X display and window, and the libX11 that SDL has loaded,
// looked up rather than linked, for what SDL has no call of its own for.
// Empty where the window is not on X.
class XLink {
 public:
  explicit XLink(SDL_Window* window) {
    SDL_VERSION(&info_.version);
    if (sdl().GetWindowWMInfo(window, &info_) != SDL_TRUE || info_.subsystem != SDL_SYSWM_X11) return;
    library_ = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  }
  XLink(const XLink&) = delete;
  XLink& operator=(const XLink&) = delete;
  ~XLink() {
    if (library_ != nullptr) ::dlclose(library_);
  }

  explicit operator bool() const { return library_ != nullptr; }
  Display* display() const { return info_.info.x11.display; }
  ::Window window() const { return info_.info.x11.window; }
  // Xlib's function of this name, or nullptr where this libX11 has none.
  template <typename Function>
  Function find(const char* name) const {
    return reinterpret_cast<Function>(::dlsym(library_, name));
  }

 private:
  SDL_SysWMinfo info_{};
  void* library_ = nullptr;
};

// SDL gives a window asked to be fullscreen the screen's size whether or not
// the window system made it so; on X the server knows the size it shows.
void shown_size(SDL_Window* window, int& w, int& h) {
  const XLink x11(window);
  if (!x11) return;
  using GetGeometry = int (*)(Display*, Drawable, ::Window*, int*, int*, unsigned*, unsigned*,
                              unsigned*, unsigned*);
  const auto get_geometry = x11.find<GetGeometry>("XGetGeometry");
  ::Window root = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  if (get_geometry != nullptr &&
      get_geometry(x11.display(), x11.window(), &root, &x, &y, &width, &height, &border, &depth) != 0) {
    w = static_cast<int>(width);
    h = static_cast<int>(height);
  }
}

// Xlib's answer to a lost connection (the X server ended, the ssh tunnel
// closed) is its own line on standard error and exit(1) from inside SDL: no
// recording's end, no screenshot.  Where Xlib lets a program end by itself
// instead (XSetIOErrorExitHandler, libX11 1.8), the loss ends the run as a
// stop signal does.  From then on the window makes no call that waits for
// the server (hiding it waits for the server's word that it is hidden, for
// ever), and leaves the rest to the process's end.
std::atomic<bool> lost_display{false};

extern "C" int gb_on_lost_display(Display*) {
  static bool told = false;
  if (!std::exchange(told, true)) report("the connection to the X display was lost; ending the run");
  return 0;
}

extern "C" void gb_end_on_lost_display(Display*, void*) {
  lost_display = true;
  StopSignals::request();
}

void end_run_on_lost_display(SDL_Window* window) {
  const XLink x11(window);
  if (!x11) return;
  using SetExitHandler = void (*)(Display*, void (*)(Display*, void*), void*);
  using SetHandler = int (*(*)(int (*)(Display*)))(Display*);
  const auto set_exit_handler = x11.find<SetExitHandler>("XSetIOErrorExitHandler");
  const auto set_handler = x11.find<SetHandler>("XSetIOErrorHandler");
  if (set_exit_handler != nullptr && set_handler != nullptr) {
    set_handler(gb_on_lost_display);
    set_exit_handler(x11.display(), gb_end_on_lost_display, nullptr);
  }
}
#else
void shown_size(SDL_Window*, int&, int&) {}
void end_run_on_lost_display(SDL_Window*) {}
constexpr bool lost_display = false;
#endif

std::string size_text(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// A scale asked for is kept; a player whose window runs off the screen is told why.
void warn_if_larger_than_screen(int scale, int w, int h) {
  const std::optional<SDL_Rect> usable = usable_bounds();
  if (!usable || (w <= usable->w && h <= usable->h)) return;
  report("at scale " + std::to_string(scale) + " the window is " + size_text(w, h) +
         ", larger than the " + size_text(usable->w, usable->h) +
         " of the screen that windows may use; a smaller --scale fits");
}

// SDL's software renderer, or an OpenGL that draws on the processor (Mesa's
// llvmpipe where there is no graphics hardware, as under Xvfb), which spends
// far more time per frame than drawing into the window's pixels.
bool draws_on_processor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (sdl().GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int gl_renderer = 0x1F01;
  const auto get_string = reinterpret_cast<GetString>(sdl().GL_GetProcAddress("glGetString"));
  const auto* name = get_string != nullptr ? reinterpret_cast<const char*>(get_string(gl_renderer))
                                           : nullptr;
  if (name == nullptr) return false;
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
    if (std::strstr(name, software) != nullptr) return true;
  }
  return false;
}

// Nearest neighbour by pixel centres: shown row y (of h) shows page row
// (y + 1/2) * 200 / h, rounded down.
int page_row_of(int y, int h) { return (2 * y + 1) * ports::page_height / (2 * h); }

// The first shown row (of h) that shows page row r or a later one.
int first_row_showing(int r, int h) {
  const int a = h * r - ports::page_height / 2;
  return a <= 0 ? 0 : (a + ports::page_height - 1) / ports::page_height;
}

// Rows top .. bottom - 1 of the page scaled to the area's size; out points
// at the first pixel of row top.  Columns are found by stepping rather than
// dividing, and a row that repeats the one above is copied.
void draw_scaled(ports::PagePixels pixels, const std::array<std::uint32_t, 16>& colours,
                 std::uint8_t* out, int pitch, const SDL_Rect& area, int top, int bottom) {
  const int w = area.w;
  const std::uint32_t* previous = nullptr;
  int previous_row = -1;
  for (int y = top; y < bottom; ++y, out += pitch) {
    auto* row = reinterpret_cast<std::uint32_t*>(out);
    const int page_row = page_row_of(y, area.h);
    if (page_row == previous_row) {
      std::memcpy(row, previous, static_cast<std::size_t>(w) * sizeof(std::uint32_t));
      continue;
    }
    const std::uint8_t* in = pixels.data() + page_row * ports::page_width;
    // column = (2x + 1) * 320 / 2w, kept as column and remainder.
    int column = 0;
    int remainder = ports::page_width;
    for (; remainder >= 2 * w; remainder -= 2 * w) ++column;
    for (int x = 0; x < w; ++x) {
      row[x] = colours[in[column] & 15];
      for (remainder += 2 * ports::page_width; remainder >= 2 * w; remainder -= 2 * w) ++column;
    }
    previous = row;
    previous_row = page_row;
  }
}

}  // namespace

SDL_Rect shown_area(int drawable_width, int drawable_height, bool square_pixels) {
  const int tall = shown_height(square_pixels);
  // Widest first; when that is too tall, the height decides.
  int w = drawable_width;
  int h = static_cast<int>(static_cast<std::int64_t>(w) * tall / ports::page_width);
  if (h > drawable_height) {
    h = drawable_height;
    w = static_cast<int>(static_cast<std::int64_t>(h) * ports::page_width / tall);
  }
  return {(drawable_width - w) / 2, (drawable_height - h) / 2, w, h};
}

Video::Video(const WindowOptions& options) : square_pixels_(options.square_pixels) {
  // The window has signal handlers of its own; SDL's would only post a quit
  // event when the events are next pumped.
  sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl().SetHint(SDL_HINT_RENDER_VSYNC, "0");
  sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  set_window_class(options.app_id);
  if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) display_failed();
  try {
    refuse_invisible_display();
    open_window(options);
    set_icon(options);
  } catch (...) {
    close_window();
    throw;
  }
}

Video::~Video() { close_window(); }

void Video::print_drawing(std::FILE* out) const {
  const char* driver = sdl().GetCurrentVideoDriver();
  SDL_RendererInfo info{};
  const char* renderer = renderer_ == nullptr                         ? "no"
                         : sdl().GetRendererInfo(renderer_, &info) == 0 ? info.name
                                                                       : "an unknown";
  std::fprintf(out, "drawn by: SDL's %s video driver, %s renderer%s\n", driver != nullptr ? driver : "no",
               renderer, renderer_ == nullptr ? " (the page scaled into the window's own pixels)" : "");
}

bool Video::display_lost() { return lost_display; }

void Video::open_window(const WindowOptions& options) {
  const int scale = options.scale > 0 ? options.scale : fitting_scale(square_pixels_);
  const int w = ports::page_width * scale;
  const int h = shown_height(square_pixels_) * scale;
  if (options.scale > 0) warn_if_larger_than_screen(scale, w, h);
  std::uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = sdl().CreateWindow("GRAVELBOUNCER", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             flags);
  if (window_ == nullptr) sdl_failed();
  end_run_on_lost_display(window_);
  start_w_ = w;
  start_h_ = h;
  // The window system answers a fullscreen request in its own time.
  if (options.fullscreen) fullscreen_check_ns_ = now_ns() + ns_per_s / 2;
  // Characters come from the key map; an input method would only hold keys back.
  sdl().StopTextInput();
  renderer_ = sdl().CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) sdl_failed();
  const bool on_processor = draws_on_processor(renderer_);
  if (sdl().GetHint(SDL_HINT_RENDER_DRIVER) == nullptr && on_processor &&
      SDL_BYTESPERPIXEL(sdl().GetWindowPixelFormat(window_)) == 4) {
    sharp_surface_ = options.scaling != Scaling::nearest;
    // Without graphics hardware the page is scaled here, once, straight into
    // the window's own pixels, and only the rows that changed are sent on.
    sdl().DestroyRenderer(renderer_);
    renderer_ = nullptr;
    sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return;
  }
  texture_ = sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               ports::page_width, ports::page_height);
  if (texture_ == nullptr) sdl_failed();
  map_colours(SDL_PIXELFORMAT_RGB888);
  choose_scaling(options.scaling, on_processor);
  fit_to_window();
}

// Sharp scaling costs graphics hardware nothing.  A renderer that draws on
// the processor (one asked for by SDL_RENDER_DRIVER) spends most of a core
// on it, so there it is only had by asking; the window's own drawing, where
// the processor would render, does it for little more than nearest.
void Video::choose_scaling(Scaling scaling, bool on_processor) {
  const bool sharp = scaling == Scaling::sharp || (scaling == Scaling::automatic && !on_processor);
  if (sharp && SharpScaling::supported(renderer_)) sharp_.emplace(renderer_);
}

void Video::set_icon(const WindowOptions& options) {
  const int n = options.icon_size;
  if (n <= 0 || options.icon.size() != static_cast<std::size_t>(n) * n) return;
  SDL_Surface* icon = sdl().CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGB888);
  if (icon == nullptr) return;  // the window system's own icon then
  for (int y = 0; y < n; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) + y * icon->pitch);
    for (int x = 0; x < n; ++x) {
      const ports::Rgb c = ports::default_palette[options.icon[y * n + x] & 15];
      row[x] = sdl().MapRGB(icon->format, c.red, c.green, c.blue);
    }
  }
  sdl().SetWindowIcon(window_, icon);
  sdl().FreeSurface(icon);
}

// Said once: the game plays on in its window.
void Video::check_fullscreen() {
  fullscreen_check_ns_ = 0;
  SDL_Rect screen{};
  if (sdl().GetDisplayBounds(std::max(sdl().GetWindowDisplayIndex(window_), 0), &screen) != 0) return;
  int w = 0;
  int h = 0;
  sdl().GetWindowSize(window_, &w, &h);
  shown_size(window_, w, h);
  if (w >= screen.w && h >= screen.h) return;
  report("the window system did not make the window fullscreen (it is " + size_text(w, h) + " on a " +
         size_text(screen.w, screen.h) + " screen); playing in the window, Alt+Enter asks again");
}

void Video::hide() {
  if (!lost_display) sdl().HideWindow(window_);
}

// Entering the mode makes every page black; it is shown black at once.
void Video::show_black() {
  static constexpr std::array<std::uint8_t, ports::page_pixels> black{};
  sdl().ShowWindow(window_);
  present(ports::PagePixels(black));
}

void Video::presented(std::int64_t at_ns) {
  if (fullscreen_check_ns_ != 0 && at_ns >= fullscreen_check_ns_) check_fullscreen();
}

void Video::toggle_fullscreen() {
  const bool full = (sdl().GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  sdl().SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  fullscreen_check_ns_ = full ? 0 : now_ns() + ns_per_s / 2;
}

void Video::resized() {
  if (renderer_ != nullptr) fit_to_window();
}

// Only a size out of fullscreen is the window's own; one that ends in
// fullscreen leaves the scale as it was.
WindowEnd Video::end_state() const {
  WindowEnd end;
  end.fullscreen = (sdl().GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (end.fullscreen) return end;
  int w = 0;
  int h = 0;
  sdl().GetWindowSize(window_, &w, &h);
  if (w != start_w_ || h != start_h_) {
    end.scale = std::max(1, std::min(w / ports::page_width, h / shown_height(square_pixels_)));
  }
  return end;
}

void Video::map_colours(std::uint32_t pixel_format) {
  SDL_PixelFormat* format = sdl().AllocFormat(pixel_format);
  if (format == nullptr) sdl_failed();
  for (std::size_t i = 0; i < colours_.size(); ++i) {
    const ports::Rgb c = ports::default_palette[i];
    colours_[i] = sdl().MapRGB(format, c.red, c.green, c.blue);
  }
  sdl().FreeFormat(format);
}

void Video::fit_to_window() {
  int w = 0;
  int h = 0;
  sdl().GetRendererOutputSize(renderer_, &w, &h);
  area_ = shown_area(w, h, square_pixels_);
}

// The window surface is made anew when the window changes size; the new one
// starts black and is drawn whole.
bool Video::take_surface() {
  SDL_Surface* surface = sdl().GetWindowSurface(window_);
  if (surface == nullptr) return false;
  if (surface != surface_ || surface->w != surface_w_ || surface->h != surface_h_) {
    surface_ = surface;
    surface_w_ = surface->w;
    surface_h_ = surface->h;
    map_colours(surface->format->format);
    area_ = shown_area(surface->w, surface->h, square_pixels_);
    if (sharp_surface_) sharp_drawing_.fit(area_, *surface->format);
    sdl().FillRect(surface, nullptr, colours_[0]);
    redraw_all_ = true;
  }
  return true;
}

void Video::close_window() {
  sharp_.reset();
  if (lost_display) return;
  if (texture_ != nullptr) sdl().DestroyTexture(texture_);
  if (renderer_ != nullptr) sdl().DestroyRenderer(renderer_);
  if (window_ != nullptr) sdl().DestroyWindow(window_);
  sdl().QuitSubSystem(SDL_INIT_VIDEO);
}

void Video::present(ports::PagePixels pixels) {
  if (lost_display) return;
  if (renderer_ == nullptr) {
    present_on_surface(pixels);
    return;
  }
  void* locked = nullptr;
  int pitch = 0;
  if (sdl().LockTexture(texture_, nullptr, &locked, &pitch) == 0) {
    draw_scaled(pixels, colours_, static_cast<std::uint8_t*>(locked), pitch,
                {0, 0, ports::page_width, ports::page_height}, 0, ports::page_height);
    sdl().UnlockTexture(texture_);
  }
  std::memcpy(shown_.data(), pixels.data(), ports::page_pixels);
  repaint();
}

// Each run of page rows that differ from the picture shown before is drawn
// and sent to the display as one band.
void Video::present_on_surface(ports::PagePixels pixels) {
  if (!take_surface()) return;
  if (SDL_MUSTLOCK(surface_) && sdl().LockSurface(surface_) != 0) return;
  std::array<SDL_Rect, ports::page_height> bands;
  int count = 0;
  const auto changed = [&](int row) {
    return redraw_all_ || std::memcmp(shown_.data() + row * ports::page_width,
                                      pixels.data() + row * ports::page_width, ports::page_width) != 0;
  };
  for (int row = 0; row < ports::page_height; ++row) {
    if (!changed(row)) continue;
    int end = row + 1;
    while (end < ports::page_height && changed(end)) ++end;
    const auto [top, bottom] = draw_page_rows(pixels, row, end);
    if (bottom > top) bands[count++] = {area_.x, area_.y + top, area_.w, bottom - top};
    row = end;
  }
  if (SDL_MUSTLOCK(surface_)) sdl().UnlockSurface(surface_);
  std::memcpy(shown_.data(), pixels.data(), ports::page_pixels);
  if (redraw_all_) {
    sdl().UpdateWindowSurface(window_);
  } else if (count > 0) {
    sdl().UpdateWindowSurfaceRects(window_, bands.data(), count);
  }
  redraw_all_ = false;
}

// Draws the window rows that show page rows first .. end - 1 (with sharp
// scaling, the blended rows at their edges too) and gives them as x .. y - 1.
SDL_Point Video::draw_page_rows(ports::PagePixels pixels, int first, int end) {
  const SDL_Point rows = sharp_surface_ ? sharp_drawing_.rows_showing(first, end)
                                        : SDL_Point{first_row_showing(first, area_.h),
                                                    first_row_showing(end, area_.h)};
  auto* out = static_cast<std::uint8_t*>(surface_->pixels) + (area_.y + rows.x) * surface_->pitch +
              area_.x * 4;
  if (sharp_surface_) {
    sharp_drawing_.draw(pixels, out, surface_->pitch, rows.x, rows.y);
  } else {
    draw_scaled(pixels, colours_, out, surface_->pitch, area_, rows.x, rows.y);
  }
  return rows;
}

// The picture shown last, again: after a present, or when the window was
// uncovered.
void Video::repaint() {
  if (renderer_ == nullptr) {
    sdl().UpdateWindowSurface(window_);
    return;
  }
  fill_borders();
  if (sharp_) {
    sharp_->copy(texture_, area_);
  } else {
    sdl().RenderCopy(renderer_, texture_, nullptr, &area_);
  }
  sdl().RenderPresent(renderer_);
}

// Only the letterbox bars are cleared: a page that fills the window is
// copied over the whole of it anyway.
void Video::fill_borders() {
  int w = 0;
  int h = 0;
  sdl().GetRendererOutputSize(renderer_, &w, &h);
  const SDL_Rect bars[] = {
      {0, 0, w, area_.y},
      {0, area_.y + area_.h, w, h - area_.y - area_.h},
      {0, area_.y, area_.x, area_.h},
      {area_.x + area_.w, area_.y, w - area_.x - area_.w, area_.h},
  };
  sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) sdl().RenderFillRect(renderer_, &bar);
  }
}

}  // namespace gb::host
