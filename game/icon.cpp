// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/icon.h"

#include <memory>

#include "console/circle.h"
#include "console/draw.h"
#include "console/fill.h"
#include "game/colours.h"

namespace gb::game {

namespace {

using console::Single;

// The icon is drawn off the screen: its pages are never shown.
class NoDisplay final : public ports::Display {
 public:
  void set_graphics_mode(bool) override {}
  void show(ports::PagePixels) override {}
};

// A point at fractions of the icon's size.
console::Point at_fraction(int size, float x, float y) {
  return console::at(Single(x * static_cast<float>(size)), Single(y * static_cast<float>(size)));
}

Single fraction(int size, float f) { return Single(f * static_cast<float>(size)); }

// An outline, then a fill bounded by it, as the stones and the ball are drawn;
// round on the icon's square pixels, where the game's are drawn for a 4:3 screen.
void draw_disc(console::Screen& screen, console::Point centre, Single radius, std::int16_t colour) {
  console::draw_circle(screen, centre, radius, colour, {std::nullopt, std::nullopt, Single(1.0f)});
  console::flood_fill(screen, centre, colour, colour);
}

// The paddle's bar with the upper half of an ellipse on it, filled red and
// outlined in light red, as in play; taller than in play, to read as a dome.
void draw_dome(console::Screen& screen, int size) {
  const console::Point centre = at_fraction(size, 0.5f, 0.84f);
  const Single radius = fraction(size, 0.36f);
  const console::ArcArgs upper_half{Single(0), Single(3.14f), Single(0.45f)};
  console::draw_line(screen, at_fraction(size, 0.14f, 0.84f), at_fraction(size, 0.86f, 0.90f),
                     colour::red, console::filled_box);
  console::draw_circle(screen, centre, radius, colour::red, upper_half);
  console::flood_fill(screen, {centre.x, static_cast<std::int16_t>(centre.y - 1)}, colour::red);
  console::draw_circle(screen, centre, radius, colour::light_red, upper_half);
}

}  // namespace

void draw_icon(console::Screen& screen, int size) {
  console::draw_line(screen, {0, 0}, at_fraction(size, 1, 1), colour::green, console::filled_box);
  draw_disc(screen, at_fraction(size, 0.30f, 0.28f), fraction(size, 0.16f), colour::yellow);
  draw_disc(screen, at_fraction(size, 0.70f, 0.50f), fraction(size, 0.12f), colour::blue);
  draw_dome(screen, size);
}

std::vector<std::uint8_t> icon_pixels(int size) {
  int repeat = 1;
  while (size / repeat > largest_drawn_icon) repeat *= 2;
  const int drawn = size / repeat;
  NoDisplay display;
  const auto screen = std::make_unique<console::Screen>(display);
  screen->set_screen_mode(console::graphics_mode, 1, 0);
  draw_icon(*screen, drawn);
  const console::DisplayPage& page = screen->drawing_page();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) pixels[y * size + x] = page.at(x / repeat, y / repeat);
  }
  return pixels;
}

}  // namespace gb::game
