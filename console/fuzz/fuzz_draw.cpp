// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing with arbitrary arguments: lines and boxes in every form and style,
// circles with arcs and aspect, fills, pixel reads, text and numbers, screen
// modes and page copies.  Run-time errors are thrown and the screen goes on;
// no pixel may hold anything but a ColourIndex, no read may give anything
// but one or -1, and the text cursor stays on the grid.
#include "console/circle.h"
#include "console/draw.h"
#include "console/fill.h"
#include "console/fuzz/fuzz_input.h"
#include "console/process.h"
#include "console/screen.h"
#include "console/text.h"

#include <optional>
#include <utility>

namespace {

using gb::console::Single;
using gb::fuzz::broken;

class NoDisplay final : public gb::ports::Display {
 public:
  void set_graphics_mode(bool) override {}
  void show(gb::ports::PagePixels) override {}
};

gb::console::Point point(gb::fuzz::FuzzInput& in) {
  const std::int16_t x = in.int16();
  return {x, in.int16()};
}

std::optional<Single> maybe_single(gb::fuzz::FuzzInput& in, std::uint8_t flags, int bit) {
  if ((flags & (1 << bit)) == 0) return std::nullopt;
  return Single(in.single());
}

// flood_fill paints a region of one run a row by its rows, skipping the
// spans: its pixels, its error and its drawing state must be those of the
// fill by spans, from the same screen.
void fill_checked(gb::console::Screen& screen, gb::console::Point start, std::int16_t paint,
                  std::int16_t border) {
  using gb::console::RunTimeError;
  using gb::console::ScreenState;
  const auto outcome = [&](void (*fill)(gb::console::Screen&, gb::console::Point, std::int16_t, std::int16_t)) {
    std::optional<RunTimeError> error;
    try {
      fill(screen, start, paint, border);
    } catch (const RunTimeError& raised) {
      error = raised;
    }
    return error;
  };
  // Too large for a fuzzer's stack.
  static auto* const before = new ScreenState;
  static auto* const by_spans = new ScreenState;
  *before = screen.state();
  const std::optional<RunTimeError> spans_error = outcome(gb::console::flood_fill_by_spans);
  *by_spans = screen.state();
  screen.state() = *before;
  const std::optional<RunTimeError> error = outcome(gb::console::flood_fill);
  if (error.has_value() != spans_error.has_value() || (error && error->code != spans_error->code)) broken("flood_fill and the fill by spans raised different errors");
  const ScreenState& state = screen.state();
  for (std::size_t page = 0; page < state.pages.size(); ++page)
    if (state.pages[page].pixels != by_spans->pages[page].pixels)
      broken("flood_fill painted other pixels than the fill by spans");
  if (!(state.last_point == by_spans->last_point)) broken("flood_fill left another last point");
  if (error) throw *error;
}

// Two arguments of which each may be left out.
std::pair<std::optional<std::int16_t>, std::optional<std::int16_t>> two_optional(
    gb::fuzz::FuzzInput& in) {
  const std::uint8_t flags = in.byte();
  const std::int16_t first = in.int16(), second = in.int16();
  return {flags & 1 ? std::optional(first) : std::nullopt,
          flags & 2 ? std::optional(second) : std::nullopt};
}

void one_call(gb::console::Screen& screen, gb::fuzz::FuzzInput& in) {
  using namespace gb::console;
  switch (in.byte() % 11) {
    case 0: {
      const std::int16_t mode = in.int16() % 9;
      const std::int16_t drawing = in.int16() % 4;
      screen.set_screen_mode(mode, drawing, static_cast<std::int16_t>(in.int16() % 4));
      break;
    }
    case 1: {
      const Point from = point(in), to = point(in);
      const std::int16_t colour = in.int16(), form = static_cast<std::int16_t>(in.byte() % 4 - 1);
      draw_line(screen, from, to, colour, form, in.int16());
      break;
    }
    case 2: {
      const Point centre = point(in);
      const Single radius(in.single());
      const std::int16_t colour = in.int16();
      const std::uint8_t flags = in.byte();
      ArcArgs arc;
      arc.start = maybe_single(in, flags, 0);
      arc.end = maybe_single(in, flags, 1);
      arc.aspect = maybe_single(in, flags, 2);
      draw_circle(screen, centre, radius, colour, arc);
      break;
    }
    case 3: {
      const Point start = point(in);
      const std::int16_t paint = in.int16();
      fill_checked(screen, start, paint, in.int16());
      break;
    }
    case 4: {
      const Single x(in.single());
      const std::int16_t pixel = read_pixel(screen, x, Single(in.single()));
      if (pixel < -1 || pixel > 15) broken("read_pixel gave no ColourIndex");
      break;
    }
    case 5: print_text(screen, in.text(100)); break;
    case 6: print_number(screen, Single(in.single())); break;
    case 7: {
      const auto [row, column] = two_optional(in);
      locate(screen, row, column);
      break;
    }
    case 8: {
      const auto [foreground, background] = two_optional(in);
      set_text_colour(screen, foreground, background);
      break;
    }
    case 9: {
      const std::int16_t source = in.int16() % 4;
      screen.copy_page(source, static_cast<std::int16_t>(in.int16() % 4));
      break;
    }
    case 10:
      screen.set_screen_mode(0, 0, 0);  // back to the text mode
      break;
  }
}

void check_pixels(const gb::console::Screen& screen) {
  for (const auto& page : screen.state().pages)
    for (const std::uint8_t pixel : page.pixels)
      if (pixel > 15) broken("a pixel outside the 16 colours");
}

void check_state(const gb::console::Screen& screen) {
  const gb::console::ScreenState& state = screen.state();
  if (state.cursor.row < 1 || state.cursor.row > 25 || state.cursor.column < 1 ||
      state.cursor.column > 41)
    broken("the text cursor left the grid");
  if (state.text_colour > 15) broken("text_colour outside the 16 colours");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static NoDisplay display;
  // The pages are too large for a fuzzer's stack; one screen, started anew.
  static auto* screen = new gb::console::Screen(display);
  screen->state() = gb::console::ScreenState{};
  // As the game starts: the graphics mode, page 1 drawn, page 0 shown.
  screen->set_screen_mode(7, 1, 0);
  gb::fuzz::FuzzInput in(data, size);
  for (int call = 0; call < 32 && !in.empty(); ++call) {
    try {
      one_call(*screen, in);
    } catch (const gb::console::RunTimeError&) {
    }
    check_state(*screen);
  }
  check_pixels(*screen);
  return 0;
}
