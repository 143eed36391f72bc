// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/panel.h"

#include <array>
#include <cstring>
#include <string_view>

#include "console/circle.h"
#include "console/draw.h"
#include "console/fill.h"
#include "console/rounding.h"
#include "console/text.h"
#include "game/colours.h"

namespace gb::game {

namespace {

void print_label(console::Screen& screen, std::int16_t row, std::int16_t column,
                 std::string_view text) {
  // Set for each label, because print_value leaves its own colour behind.
  console::set_text_colour(screen, colour::white);
  console::locate(screen, row, column);
  console::print_text(screen, text);
}

void print_value(console::Screen& screen, std::int16_t row, std::int16_t colour, Single value) {
  console::set_text_colour(screen, colour);
  console::locate(screen, row, 35);
  console::print_number(screen, value);
}

constexpr int frame_left = 250;
constexpr int frame_width = console::page_width - frame_left;

// The black ground, the two frames and the grey bevel that fills the strip
// between them on the left and at the bottom, then the three labels.
void draw_frame_and_labels(console::Screen& screen) {
  console::draw_line(screen, {320, 0}, {250, 200}, colour::black, console::filled_box);
  console::draw_line(screen, {319, 0}, {250, 199}, colour::light_grey, console::box_outline);
  console::draw_line(screen, {319, 0}, {260, 190}, colour::light_grey, console::box_outline);
  console::flood_fill(screen, {255, 100}, colour::dark_grey, colour::light_grey);
  print_label(screen, 2, 35, "BALLS");
  print_label(screen, 5, 35, "SCORE");
  print_label(screen, 8, 34, "STONES");
}

// The panel's columns of the drawing page as draw_frame_and_labels leaves them.
struct FramePixels {
  std::array<console::ColourIndex, frame_width * console::page_height> pixels;

  explicit FramePixels(console::Screen& screen) {
    draw_frame_and_labels(screen);
    for (int y = 0; y < console::page_height; ++y)
      std::memcpy(&pixels[y * frame_width], &screen.drawing_page().at(frame_left, y), frame_width);
  }

  void copy_to(console::Screen& screen) const {
    for (int y = 0; y < console::page_height; ++y)
      std::memcpy(&screen.drawing_page().at(frame_left, y), &pixels[y * frame_width], frame_width);
  }
};

// The frame and the labels are the same in every pass: the black box covers
// all of x 250 to 319 before anything else is drawn there, so nothing under
// it survives; the clip region is always the whole page in graphics mode
// (nothing in the game narrows it); every colour is a constant; the fill,
// bounded by the outer frame, paints only inside the box; and no label cell
// meets the corner line, an icon or a value.  So the pixels are those of the
// first pass that drew them, and copying them gives the same page.  Of the
// drawing state, the last point outlives the frame (the fill's queue is
// emptied by every fill): the corner line drawn after the copy sets it as
// the drawing did.  The text colour and the cursor that a label leaves are
// set anew by the value printed after it, before anything reads them.  The
// first pass draws all of it for real, on the game's own screen, so its
// errors (text mode, a fill queue too small) are raised where they would be;
// later passes check the mode before copying.
void draw_panel_frame(console::Screen& screen) {
  static const FramePixels frame(screen);  // made by the first pass, which drew it
  screen.require_graphics_mode();
  frame.copy_to(screen);
  console::draw_line(screen, {250, 199}, {260, 189}, colour::light_grey, console::plain_line);
}

void draw_ball_icon(console::Screen& screen, std::int16_t x) {
  const console::Point centre{x, 23};
  console::draw_circle(screen, centre, 5, colour::blue);
  console::flood_fill(screen, centre, colour::blue, colour::blue);
}

// Only the spare balls are shown, not the one in play.
void draw_ball_icons(const GameState& state, console::Screen& screen) {
  // The tests add up: 4 balls give three icons, 2 give one, and the last ball gives none.
  if (state.balls >= 2) draw_ball_icon(screen, 275);
  if (state.balls >= 3) draw_ball_icon(screen, 290);
  if (state.balls >= 4) draw_ball_icon(screen, 305);
}

// The 401 tones overfill the sound queue, so the game stands still for about
// two seconds while they play, with no frame shown, as the original did.
void play_tone_sweep(console::Sound& sound) {
  // Both ends are included, which makes 401 tones.
  for (Single tone_freq = 100; tone_freq <= 500; tone_freq = tone_freq + 1) {
    sound.play_tone(console::round_int(tone_freq), Single(0.1f));
  }
}

}  // namespace

// Drawn before the pass's loss test, so the picture of a losing pass shows
// the score and balls from before the loss; a score of 10000 and more no
// longer fits after column 34 and is printed at row 7, column 1, over the
// playfield.  Both as the original did.
void draw_panel(const GameState& state, console::Screen& screen) {
  draw_panel_frame(screen);  // with the labels BALLS, SCORE and STONES
  draw_ball_icons(state, screen);
  print_value(screen, 6, colour::green, state.score);
  print_value(screen, 9, colour::yellow, state.stones_left);
}

bool check_ball_loss(GameState& state, console::Sound& sound) {
  if (!(state.ball_y > 300)) return false;
  lose_ball(state, sound);
  return true;
}

void lose_ball(GameState& state, console::Sound& sound) {
  state.ball_y = 0;
  state.ball_x = 0;
  state.balls = state.balls + (-1);
  // Game over: no message, the stone field stays as it is and the menu opens
  // after the next shown pass, as the original did.
  if (state.balls == 0) {
    state.score = 0;
    state.balls = 4;
    state.menu_pending = 1;
  }
  play_tone_sweep(sound);
}

}  // namespace gb::game
