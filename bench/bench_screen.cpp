// SPDX-License-Identifier: GPL-2.0-or-later
// The drawing operations one by one, and one play pass's picture as the
// frame loop draws it, against plain memset and memcpy of a page.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "console/circle.h"
#include "console/draw.h"
#include "console/fill.h"
#include "console/screen.h"
#include "console/text.h"

namespace gb::console {
namespace {

// Stands in for the window: mode changes are dropped and a shown page only has its address taken,
// so the timings hold the drawing work and nothing of presenting it.
class NullDisplay final : public ports::Display {
 public:
  void set_graphics_mode(bool) override {}
  void show(ports::PagePixels pixels) override { benchmark::DoNotOptimize(pixels.data()); }
};

// The display is declared before the screen because members are built in that order and the screen
// is given a reference to it. The mode is set here since draw_circle requires graphics mode.
struct Bench {
  Bench() { screen.set_screen_mode(graphics_mode, 1, 0); }
  NullDisplay display;
  Screen screen{display};
};

// With radius 20 an eighth is 14 steps, so 0 to 3.14 keeps positions 0 to 56, the upper half.
// Aspect 0.3 gives the factor 77, and (77 * 20 + 128) / 256 makes the dome 6 pixels high.
constexpr ArcArgs dome{Single(0), Single(3.14f), Single(0.3f)};

// The outline comes first because it is the border that stops the fill. Radius 5 is squeezed to 4
// vertically, so a disc covers 11 by 9 pixels.
void draw_disc(Screen& screen, Point centre, std::int16_t colour) {
  draw_circle(screen, centre, 5, colour);
  flood_fill(screen, centre, colour, colour);
}

void draw_play_picture(Screen& screen) {
  screen.set_screen_mode(graphics_mode, 1, 0);
  // Repainting the whole page wipes the previous iteration's picture, so the fills below find
  // fresh ground each time.
  draw_line(screen, {0, 0}, {320, 200}, 2, filled_box);
  draw_line(screen, {0, 0}, {319, 200}, 7, box_outline);
  // the paddle: bar, dome outline, its fill and the light outline over it
  draw_line(screen, {100, 185}, {140, 180}, 4, filled_box);
  draw_circle(screen, {120, 180}, 20, 4, dome);
  // The seed lies two rows above the arc's centre, whose own row 180 already belongs to the bar.
  flood_fill(screen, {120, 178}, 4);
  draw_circle(screen, {120, 180}, 20, 12, dome);
  for (int i = 0; i < 31; ++i) {  // 31 distinct cells of the 25 by 12 field
    // Columns repeat after 25 steps and rows after 12, so a pair recurs only after 300. For
    // example i = 0 gives (5, 5), while i = 25 gives (5, 55).
    draw_disc(screen, {static_cast<std::int16_t>((i * 7) % 25 * 10 + 5),
                       static_cast<std::int16_t>((i * 5) % 12 * 10 + 5)},
              14);
  }
  draw_circle(screen, {60, 150}, 5, 1);
  flood_fill(screen, {60, 150}, 1);
  // the status panel
  draw_line(screen, {320, 0}, {250, 200}, 0, filled_box);
  draw_line(screen, {319, 0}, {250, 199}, 7, box_outline);
  draw_line(screen, {319, 0}, {260, 190}, 7, box_outline);
  // The two boxes share their top right corner, leaving an L-shaped strip down the left and along
  // the bottom. Border 7 must be passed because the paint is 8.
  flood_fill(screen, {255, 100}, 8, 7);
  // Drawn after the fill, since a line in the border colour would cut across the strip's corner.
  draw_line(screen, {250, 199}, {260, 189}, 7, plain_line);
  const auto label = [&](std::int16_t row, std::int16_t column, const char* text) {
    // Set for each label because the numbers printed in between change the text colour.
    set_text_colour(screen, 15);
    locate(screen, row, column);
    print_text(screen, text);
  };
  label(2, 35, "BALLS");
  for (const std::int16_t x : {275, 290, 305}) draw_disc(screen, {x, 23}, 1);
  label(5, 35, "SCORE");
  set_text_colour(screen, 2);
  locate(screen, 6, 35);
  print_number(screen, 1230);
  label(8, 34, "STONES");
  set_text_colour(screen, 14);
  locate(screen, 9, 35);
  print_number(screen, 31);
  screen.copy_page(1, 0);
}

void BM_PlayPassPicture(benchmark::State& state) {
  Bench b;
  for (auto _ : state) draw_play_picture(b.screen);
  benchmark::DoNotOptimize(b.screen.visible_page().pixels.data());
}
BENCHMARK(BM_PlayPassPicture);

void BM_FullPageFilledBox(benchmark::State& state) {
  Bench b;
  std::int16_t colour = 0;
  for (auto _ : state) {
    draw_line(b.screen, {0, 0}, {320, 200}, colour, filled_box);
    colour = static_cast<std::int16_t>((colour + 1) & 15);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullPageFilledBox);

// The bare cost of writing as many bytes as a page has pixels, the yardstick for
// BM_FullPageFilledBox. The value changes and the address escapes, so the compiler can't drop the
// stores.
void BM_Memset64000(benchmark::State& state) {
  static std::array<std::uint8_t, ports::page_pixels> page;
  int value = 0;
  for (auto _ : state) {
    std::memset(page.data(), value, page.size());
    benchmark::DoNotOptimize(page.data());
    value = (value + 1) & 15;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memset64000);

void BM_CopyPage(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.screen.copy_page(1, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyPage);

void BM_Memcpy64000(benchmark::State& state) {
  static std::array<std::uint8_t, ports::page_pixels> from, to;
  for (auto _ : state) {
    // Letting the source address escape keeps the compiler from assuming that the array still
    // holds zeros.
    benchmark::DoNotOptimize(from.data());
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy64000);

// Bench's constructor has already made this same call, so each repeat asks for what is already in
// force.
void BM_SetScreenModeUnchanged(benchmark::State& state) {
  Bench b;
  for (auto _ : state) b.screen.set_screen_mode(graphics_mode, 1, 0);
}
BENCHMARK(BM_SetScreenModeUnchanged);

void BM_DiagonalLine(benchmark::State& state) {
  Bench b;
  for (auto _ : state) draw_line(b.screen, {250, 199}, {260, 189}, 7, plain_line);
}
BENCHMARK(BM_DiagonalLine);

// Both ends lie far outside. The line enters near (0, 12) and leaves near (300, 200), so only
// about a quarter of its 1200 columns fall on the page.
void BM_ClippedLine(benchmark::State& state) {
  Bench b;
  for (auto _ : state) draw_line(b.screen, {-500, -300}, {700, 450}, 7, plain_line);
}
BENCHMARK(BM_ClippedLine);

void BM_FrameOutline(benchmark::State& state) {
  Bench b;
  for (auto _ : state) draw_line(b.screen, {0, 0}, {319, 200}, 7, box_outline);
}
BENCHMARK(BM_FrameOutline);

void BM_ReadPixel(benchmark::State& state) {
  Bench b;
  Single x = 100.5f;
  for (auto _ : state) benchmark::DoNotOptimize(read_pixel(b.screen, x, 50));
}
BENCHMARK(BM_ReadPixel);

// No arc ends and a circle well inside the page, so draw_circle checks the clip region once, not
// for each point.
void BM_StoneCircle(benchmark::State& state) {
  Bench b;
  for (auto _ : state) draw_circle(b.screen, {100, 60}, 5, 14);
}
BENCHMARK(BM_StoneCircle);

// Unlike the stone, each mirrored point here is clipped and has its position tested, including the
// half that the arc rejects.
void BM_DomeArc(benchmark::State& state) {
  Bench b;
  for (auto _ : state) draw_circle(b.screen, {120, 180}, 20, 4, dome);
}
BENCHMARK(BM_DomeArc);

void BM_StoneCircleAndFill(benchmark::State& state) {
  Bench b;
  std::int16_t colour = 14;
  for (auto _ : state) {
    draw_disc(b.screen, {100, 60}, colour);
    colour = colour == 14 ? 2 : 14;  // alternate so that every fill paints
  }
}
BENCHMARK(BM_StoneCircleAndFill);

// The borders are drawn once outside the loop, and the paint alternates between two colours that
// both differ from border 7.
void BM_PanelStripFill(benchmark::State& state) {
  Bench b;
  draw_line(b.screen, {319, 0}, {250, 199}, 7, box_outline);
  draw_line(b.screen, {319, 0}, {260, 190}, 7, box_outline);
  std::int16_t paint = 8;
  for (auto _ : state) {
    flood_fill(b.screen, {255, 100}, paint, 7);
    paint = paint == 8 ? 0 : 8;
  }
}
BENCHMARK(BM_PanelStripFill);

void BM_PrintLabel(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    // Printing moves the cursor, so it is put back to keep each iteration on the same cells.
    locate(b.screen, 8, 34);
    print_text(b.screen, "STONES");
  }
}
BENCHMARK(BM_PrintLabel);

void BM_PrintNumber(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    locate(b.screen, 6, 35);
    print_number(b.screen, 1230);
  }
}
BENCHMARK(BM_PrintNumber);

// Formatting alone, with no screen, on a fraction of many digits.
void BM_FormatFraction(benchmark::State& state) {
  Single v = 0.01234567f;
  for (auto _ : state) benchmark::DoNotOptimize(format_number(v));
}
BENCHMARK(BM_FormatFraction);

}  // namespace
}  // namespace gb::console
