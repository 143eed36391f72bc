// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/menu.h"

#include "console/circle.h"
#include "console/draw.h"
#include "console/fill.h"
#include "console/rounding.h"
#include "console/text.h"
#include "game/colours.h"
#include "game/key_strings.h"
#include "game/pages.h"

namespace gb::game {

namespace {

// These values are the entries' order from the top. draw_marker computes its height from them and
// wrap_menu_choice relies on 0 and 3 being the ends, so a new entry means changing all three
// places.
constexpr int new_game = 0;
constexpr int help = 1;
constexpr int about = 2;
constexpr int quit = 3;

// The entries take the text colour as it stands: after a help or about page
// left in a pass that a bounce cut, that page's last colour, as in the
// original.
void print_entry(console::Screen& screen, std::int16_t row, std::string_view text) {
  console::locate(screen, row, 13);
  console::print_text(screen, text);
}

// new_field does not touch score, balls or game_mode, so they are reset here. It does set
// menu_choice back to 0.
void start_new_game(GameState& state, console::Console& console) {
  state.game_mode = 1;
  state.score = 0;
  state.balls = 4;
  new_field(state, console);
}

// Up at NEW GAME and down at QUIT wrap round, after the Enter tests.
void wrap_menu_choice(GameState& state) {
  // Runs before draw_marker, so the marker is drawn only beside a real entry, and the next pass
  // starts with a choice from 0 to 3.
  if (state.menu_choice == -1) state.menu_choice = quit;
  if (state.menu_choice == 4) state.menu_choice = new_game;
}

}  // namespace

PassOutcome menu_pass(GameState& state, console::Console& console) {
  // An open page takes the whole pass, including its one key, so the menu neither draws nor polls
  // until the page's flag leaves 2.
  if (state.help_open == 2) return help_pass(state, console);
  if (state.about_open == 2) return about_pass(state, console);
  draw_menu(console.screen);
  state.menu_key = console.keyboard.poll_key();
  const PassOutcome cut{PassKind::menu, PassEnd::cut, state.menu_key};
  if (state.menu_key == esc_key) {
    state.game_mode = 1;  // play resumes where it stood
    // Returning before show_page leaves the menu on screen until the next completed play pass
    // replaces it.
    return cut;
  }
  if (state.menu_key == down_key) state.menu_choice = state.menu_choice + 1;
  if (state.menu_key == up_key) state.menu_choice = state.menu_choice + (-1);
  const bool enter = state.menu_key == enter_key;
  if (enter && state.menu_choice == new_game) {
    start_new_game(state, console);
    return cut;
  }
  // Only the flag is set here. This pass still finishes and shows the menu; the page itself is
  // drawn by the next pass.
  if (enter && state.menu_choice == help) state.help_open = 2;
  if (enter && state.menu_choice == about) state.about_open = 2;
  if (enter && state.menu_choice == quit) return {PassKind::menu, PassEnd::quit, state.menu_key};
  wrap_menu_choice(state);
  draw_marker(state, console);
  show_page(console);
  return {PassKind::menu, PassEnd::shown, state.menu_key};
}

void draw_menu(console::Screen& screen) {
  console::draw_line(screen, {75, 50}, {175, 150}, colour::dark_grey, console::filled_box);
  // The black box leaves a dark grey strip uncovered at the left and the bottom, which makes the
  // raised edge. The short diagonal drawn last joins the two outlines at the corner.
  console::draw_line(screen, {85, 51}, {174, 140}, colour::black, console::filled_box);
  console::draw_line(screen, {75, 50}, {175, 150}, colour::light_grey, console::box_outline);
  console::draw_line(screen, {85, 50}, {175, 140}, colour::light_grey, console::box_outline);
  console::draw_line(screen, {85, 140}, {75, 150}, colour::light_grey, console::plain_line);
  print_entry(screen, 10, " NEW GAME");
  print_entry(screen, 12, " HELP");
  print_entry(screen, 14, " ABOUT");
  print_entry(screen, 16, " QUIT");
}

// A new random colour in every pass; round_int makes 0 (black on the black
// panel, so unseen in that pass) and 15 half as likely as the others, as in
// the original.
void draw_marker(GameState& state, console::Console& console) {
  // The product stays below 15 and is rounded, so 7.3 gives colour 7 and 14.6 gives 15. A new
  // colour is drawn in every menu pass, so the disc flickers.
  state.marker_colour = console.random.random_unit() * 15;
  const std::int16_t colour = console::round_int(state.marker_colour);
  // Entries are two text rows, or 16 pixels, apart: choice 0 gives y 75, inside text row 10, and
  // choice 3 gives y 123, inside row 16.
  const console::Point centre = console::at(95, state.menu_choice * 16 + 75);
  console::draw_circle(console.screen, centre, 5, colour);
  console::flood_fill(console.screen, centre, colour, colour);
}

}  // namespace gb::game
