// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "host/sdl/sharp_scaling.h"
#include "host/sdl/window.h"
#include "testing/virtual_pad.h"
#include "testing/temp_dir.h"

namespace gb::host {
namespace {

struct Fit {
  int width, height;
  bool square_pixels;
  SDL_Rect expected;
};

TEST(ShownArea, LargestCentredAreaInTheShownAspect) {
  const Fit cases[] = {
      {640, 480, false, {0, 0, 640, 480}},      // scale 2, 4:3: the whole window
      {640, 400, true, {0, 0, 640, 400}},       // scale 2, square pixels
      {800, 400, false, {133, 0, 533, 400}},    // too wide: bars left and right
      {1000, 1000, false, {0, 125, 1000, 750}}, // too tall: bars above and below
      {640, 480, true, {0, 40, 640, 400}},
      {0, 0, false, {0, 0, 0, 0}},              // minimised
  };
  for (const Fit& c : cases) {
    const SDL_Rect got = shown_area(c.width, c.height, c.square_pixels);
    EXPECT_EQ(got.x, c.expected.x) << c.width << "x" << c.height;
    EXPECT_EQ(got.y, c.expected.y) << c.width << "x" << c.height;
    EXPECT_EQ(got.w, c.expected.w) << c.width << "x" << c.height;
    EXPECT_EQ(got.h, c.expected.h) << c.width << "x" << c.height;
  }
}

std::string printed(const FrameStats& stats) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  stats.print(out);
  std::fclose(out);
  std::string result(text, size);
  std::free(text);
  return result;
}

constexpr std::int64_t ms = 1'000'000;

// 400 window columns show the 320 page columns: window column 2's centre
// lies on the edge between page columns 1 and 2, so it is half of each.  A
// half-way blend of black and white is 127.5, which rounds to 128.
TEST(SharpDrawing, AHalfWayBlendRoundsToNearest) {
  SDL_PixelFormat* format = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(format, nullptr) << SDL_GetError();
  SharpDrawing drawing;
  drawing.fit({0, 0, 400, 200}, *format);
  std::vector<std::uint8_t> page(ports::page_pixels, 0);  // black
  page[2] = 15;                                             // white
  std::vector<std::uint32_t> row(400);
  drawing.draw(ports::PagePixels(page.data(), page.size()),
               reinterpret_cast<std::uint8_t*>(row.data()), 400 * 4, 0, 1);
  ports::Rgb got{};
  SDL_GetRGB(row[2], format, &got.red, &got.green, &got.blue);
  SDL_FreeFormat(format);
  EXPECT_EQ(got, (ports::Rgb{128, 128, 128}));
}

TEST(FrameStatsTest, FrameTimesAreIntervalsBetweenPresents) {
  FrameStats stats;
  for (const std::int64_t at : {100 * ms, 110 * ms, 130 * ms}) stats.presented(at);
  EXPECT_EQ(printed(stats),
            "shown passes: 3, 66.667 per second\n"
            "frame time: mean 15.000 ms, sd 7.071 ms, max 20.000 ms\n"
            "key to present: 0 keys, mean 0.000 ms, max 0.000 ms\n");
}

TEST(FrameStatsTest, KeysCountFromBufferingToTheNextPresent) {
  FrameStats stats;
  stats.presented(0);
  stats.key_polled(5 * ms);
  stats.presented(10 * ms);   // 5 ms
  stats.key_polled(12 * ms);  // two keys polled before one present: 18 and 5 ms
  stats.key_polled(25 * ms);
  stats.presented(30 * ms);
  stats.presented(40 * ms);   // no key: nothing counted
  EXPECT_EQ(printed(stats),
            "shown passes: 4, 75.000 per second\n"
            "frame time: mean 13.333 ms, sd 5.774 ms, max 20.000 ms\n"
            "key to present: 3 keys, mean 9.333 ms, max 18.000 ms\n");
}

// A real window on SDL's dummy video driver, drawn by SDL's software
// renderer: what the window shows can be read back without a display.
class DummyWindow : public ::testing::Test {
 protected:
  // The dummy window never has the focus, without which SDL holds back
  // gamepad events.
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  }
  void TearDown() override {
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("SDL_RENDER_DRIVER");
    ::unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
  }
  console::KeyBuffer keys;
};

SDL_Window* sdl_window() {
  for (Uint32 id = 1; id < 64; ++id) {
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  }
  return nullptr;
}

// A page whose neighbouring pixels all differ, so that every edge shows.
std::vector<std::uint8_t> striped_page() {
  std::vector<std::uint8_t> page(ports::page_pixels);
  for (int y = 0; y < ports::page_height; ++y) {
    for (int x = 0; x < ports::page_width; ++x) page[y * ports::page_width + x] = (x + 2 * y) % 16;
  }
  return page;
}

// Where one shown line falls on the page: the page pixel under its centre,
// and whether the line reaches over an edge between page pixels.
struct Line {
  int page;
  bool crosses_edge;
};
Line line_of(int i, int shown, int page_length) {
  const double from = static_cast<double>(i) * page_length / shown;
  const double to = static_cast<double>(i + 1) * page_length / shown;
  const int centre = static_cast<int>((i + 0.5) * page_length / shown);
  return {centre, static_cast<int>(from) != static_cast<int>(std::ceil(to) - 1)};
}

// What the window shows at 1000 by 700, where 933 by 700 holds the page:
// 2.92 by 3.5 window pixels for each page pixel.
void check_sharp_scaling() {
  WindowOptions options;
  options.scale = 1;
  options.scaling = Scaling::sharp;
  console::KeyBuffer keys;
  Window window(options, keys);
  SDL_Window* shown = sdl_window();
  ASSERT_NE(shown, nullptr);
  SDL_SetWindowSize(shown, 1000, 700);
  keys.poll_begins();  // the window takes in its new size
  const std::vector<std::uint8_t> page = striped_page();
  window.show(ports::PagePixels(page.data(), ports::page_pixels));

  SDL_Surface* surface = SDL_GetWindowSurface(shown);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->w, 1000);
  const SDL_Rect area = shown_area(surface->w, surface->h, false);
  ASSERT_EQ(area.w, 933);
  const auto rgb_at = [&](int x, int y) {
    Uint32 pixel = 0;
    std::memcpy(&pixel, static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    ports::Rgb c{};
    SDL_GetRGB(pixel, surface->format, &c.red, &c.green, &c.blue);
    return c;
  };
  int wrong = 0;
  int blended = 0;
  // Along the window row through page row 100's centre, and the window
  // column through page column 160's.
  const int across = static_cast<int>(100.5 * area.h / ports::page_height);
  const int down = static_cast<int>(160.5 * area.w / ports::page_width);
  std::vector<int> exact_columns(ports::page_width);
  std::vector<int> exact_rows(ports::page_height);
  for (int y = 0; y < area.h; ++y) {
    const Line row = line_of(y, area.h, ports::page_height);
    for (int x = 0; x < area.w; ++x) {
      const Line column = line_of(x, area.w, ports::page_width);
      const ports::Rgb want = ports::default_palette[page[row.page * ports::page_width + column.page]];
      const ports::Rgb got = rgb_at(area.x + x, area.y + y);
      const bool exact = got == want;
      if (!row.crosses_edge && !column.crosses_edge) wrong += !exact;
      blended += std::find(ports::default_palette.begin(), ports::default_palette.end(), got) ==
                 ports::default_palette.end();
      if (exact && y == across) ++exact_columns[column.page];
      if (exact && x == down) ++exact_rows[row.page];
    }
  }
  EXPECT_EQ(wrong, 0) << "window pixels within one page pixel that are not its colour";
  EXPECT_GT(blended, 0) << "no edge is smoothed: not sharp scaling";
  // Every page column shows as the same number of exact columns, give or
  // take the one blended line, and so does every row.
  const auto [fewest_c, most_c] = std::minmax_element(exact_columns.begin(), exact_columns.end());
  const auto [fewest_r, most_r] = std::minmax_element(exact_rows.begin(), exact_rows.end());
  EXPECT_LE(*most_c - *fewest_c, 1);
  EXPECT_GE(*fewest_c, area.w / ports::page_width - 1);
  EXPECT_LE(*most_r - *fewest_r, 1);
  EXPECT_GE(*fewest_r, area.h / ports::page_height - 1);
}

// Drawn by SDL's renderer into an enlarged texture, and by the window itself
// where the processor would render.
TEST_F(DummyWindow, SharpScalingKeepsEveryPagePixelAndBlendsOnlyOnEdges) {
  {
    SCOPED_TRACE("on the renderer");
    check_sharp_scaling();
  }
  ::unsetenv("SDL_RENDER_DRIVER");
  SCOPED_TRACE("drawn by the window");
  check_sharp_scaling();
}

// The window drawn by the processor sends on only the rows that changed; with
// sharp scaling those include the blended rows at their edges.
TEST_F(DummyWindow, APartRedrawnShowsWhatTheWholeDrawnShows) {
  ::unsetenv("SDL_RENDER_DRIVER");
  const std::vector<std::uint8_t> before = striped_page();
  std::vector<std::uint8_t> after = before;
  // Rows 61 to 70: at this size the edge above them is a blended row.
  std::fill(after.begin() + 61 * ports::page_width, after.begin() + 71 * ports::page_width, 0);
  const auto shown_after = [&](const std::vector<const std::vector<std::uint8_t>*>& pages) {
    WindowOptions options;
    options.scale = 1;
    options.scaling = Scaling::sharp;
    console::KeyBuffer keys;
    Window window(options, keys);
    SDL_SetWindowSize(sdl_window(), 1000, 700);
    keys.poll_begins();
    for (const auto* page : pages) window.show(ports::PagePixels(page->data(), ports::page_pixels));
    const SDL_Surface* surface = SDL_GetWindowSurface(sdl_window());
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    return std::vector<std::uint8_t>(pixels, pixels + surface->h * surface->pitch);
  };
  EXPECT_TRUE(shown_after({&before, &after}) == shown_after({&after}));
}

// A PrintScreen that comes in during a pass (at its key poll) is saved once
// the window waits for the next frame slot, and is no key of the game's.
TEST_F(DummyWindow, PrintScreenIsSavedInTheFrameWaitNotDuringThePass) {
  namespace fs = std::filesystem;
  const test_support::TempDir scratch;
  const fs::path& home = scratch.root();
  fs::create_directories(home / "Pictures");
  const char* old_home = std::getenv("HOME");
  const std::string restored = old_home != nullptr ? old_home : "";
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  {
    WindowOptions options;
    options.scale = 1;
    Window window(options, keys);
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.state = SDL_PRESSED;
    press.key.keysym.scancode = SDL_SCANCODE_PRINTSCREEN;
    ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();
    testing::internal::CaptureStderr();
    keys.poll_begins();
    EXPECT_TRUE(fs::is_empty(home / "Pictures")) << "saved during the pass";
    ports::KeyEvent event;
    EXPECT_FALSE(keys.take_key(event));
    const std::vector<std::uint8_t> page = striped_page();
    window.show(ports::PagePixels(page.data(), ports::page_pixels));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("screenshot saved as " + (home / "Pictures").string()), std::string::npos)
        << err;
    EXPECT_EQ(std::distance(fs::directory_iterator(home / "Pictures"), fs::directory_iterator()), 1);
  }
  ::setenv("HOME", restored.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
}

// One poll of the keys the window types: what came in before it, the oldest
// first.
bool poll(console::KeyBuffer& keys, ports::KeyEvent& event) {
  keys.poll_begins();
  return keys.take_key(event);
}

class Recorded final : public ports::KeyListener {
 public:
  void key_buffered(ports::KeyEvent event) override { events.push_back(event); }
  std::vector<ports::KeyEvent> events;
};

// Through SDL's event path in real time: a held D-pad arrow is the grey
// arrow key repeating, and letting it go stops it.  The events enter the
// keyboard buffer, where a recording hears them.
TEST_F(DummyWindow, AGamepadTypesIntoTheKeyboardBuffer) {
  Recorded recorded;
  keys.set_listener(&recorded);
  WindowOptions options;
  options.scale = 1;
  Window window(options, keys);
  const int device = attach_virtual_pad();
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(device);
  ports::KeyEvent event;
  EXPECT_FALSE(poll(keys, event));  // the pad is plugged in

  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  ASSERT_TRUE(poll(keys, event));
  EXPECT_EQ(event, (ports::KeyEvent{0x0D, 0x1C}));
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);

  using Clock = std::chrono::steady_clock;  // the monotonic clock that the window reads
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  const Clock::time_point before_press = Clock::now();
  EXPECT_TRUE(poll(keys, event));
  const Clock::time_point after_press = Clock::now();
  std::this_thread::sleep_until(after_press + std::chrono::milliseconds(720));
  int repeats = 0;
  const Clock::time_point before_poll = Clock::now();
  keys.poll_begins();
  const Clock::time_point after_poll = Clock::now();
  while (keys.take_key(event)) ++repeats;
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
  EXPECT_FALSE(poll(keys, event));
  // The repeats due between the press and the poll: at 500, 592 and 683 ms,
  // and more where a busy machine polled late.  The window read its clock
  // somewhere within each of the two calls.
  const auto due_after = [](Clock::duration held) {
    const std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(held).count();
    if (ns < typematic_delay_ns) return 0;
    return 1 + static_cast<int>((ns - typematic_delay_ns) / typematic_period_ns);
  };
  EXPECT_GE(repeats, due_after(before_poll - after_press));
  EXPECT_LE(repeats, due_after(after_poll - before_press));
  EXPECT_GE(repeats, 3);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(poll(keys, event)) << "the repeat went on after the release";
  const ports::KeyEvent left{0xE0, 0x4B};
  std::vector<ports::KeyEvent> typed = {{0x0D, 0x1C}, left};
  typed.insert(typed.end(), static_cast<std::size_t>(repeats), left);
  EXPECT_EQ(recorded.events, typed);

  // While a key script plays, the pad types nothing.
  window.set_live_keys(false);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
  EXPECT_FALSE(poll(keys, event));
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(device);
}

}  // namespace
}  // namespace gb::host
