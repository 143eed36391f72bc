// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/pages.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "console/draw.h"
#include "console/text.h"
#include "game/about_addresses.h"
#include "game/colours.h"

namespace gb::game {

namespace {

constexpr std::size_t line_length = 40;

struct PageLine {
  std::int16_t row;
  std::int16_t colour;
  std::string_view text;
};

// The text standing near the middle of a whole line.  The line is built at
// compile time, so a text that cannot fit stops the build.
constexpr std::array<char, line_length> centred_line(std::string_view text) {
  if (text.size() > line_length) throw "an about-page line is longer than 40 characters";
  std::array<char, line_length> line{};
  line.fill(' ');
  const std::size_t before = (line_length - text.size()) / 2;
  for (std::size_t i = 0; i < text.size(); ++i) line[before + i] = text[i];
  return line;
}

constexpr std::string_view as_text(const std::array<char, line_length>& line) {
  return {line.data(), line.size()};
}

// Rows 12 to 20 of the about page give the two addresses that a build sets.
// Where one is not set, its rows say instead what is true of every build:
// the version of this re-creation, and where its licence and README are.
constexpr std::string_view contact_email = GB_CONTACT_EMAIL;
constexpr std::string_view web_address = GB_WEB_ADDRESS;
constexpr bool has_contact = !contact_email.empty();
constexpr bool has_web = !web_address.empty();

constexpr std::array<char, line_length> contact_line =
    centred_line(has_contact ? contact_email : std::string_view(GB_BUILD_VERSION));
constexpr std::array<char, line_length> web_line =
    centred_line(has_web ? web_address : std::string_view(GB_ABOUT_FOLDER));
constexpr std::string_view contact_intro[] = {
    has_contact ? "If you have any questions, comments, bug" : "This build of GRAVELBOUNCER for today's ",
    has_contact ? "reports, or sugestions e-mail me at:    " : "computers is the version:               ",
};
constexpr std::string_view web_intro[] = {
    has_web ? "For game updates or for other software  " : "Its licence and a README with the keys  ",
    has_web ? "made by me visit my website at:         " : "and the settings are in the folder:     ",
};

constexpr std::string_view blank_line = "                                        ";

// The pages keep the original's words, "Everytime" and "sugestions" among
// them.
constexpr std::array<PageLine, 14> help_page{{
    {1, colour::blue, "             GRAVELBOUNCER              "},
    {2, colour::yellow, "                 HELP                   "},
    {3, colour::yellow, blank_line},
    {4, colour::yellow, "This game is based on the popular game  "},
    {5, colour::yellow, "called Xelt. The object of the game GRAV"},
    {6, colour::yellow, "ELBOUNCER is to keep the ball bouncing  "},
    {7, colour::yellow, "off the stones so all the stones would  "},
    {8, colour::yellow, "disappear. Everytime you hit a stone    "},
    {9, colour::yellow, "(yellow circle) it disappears. Try to   "},
    {10, colour::yellow, "keep the ball bouncing by hitting it    "},
    {11, colour::yellow, "with the red peddle. You have only 3    "},
    {12, colour::yellow, "extra balls, so try not to lose them.   "},
    {13, colour::yellow, blank_line},
    {14, colour::light_red, "   USE ARROW KEYS TO MOVE THE PEDDLE    "},
}};

constexpr std::array<PageLine, 17> about_page{{
    {1, colour::blue, "            GRAVELBOUNCER               "},
    {2, colour::light_green, "                ABOUT                   "},
    {3, colour::light_green, blank_line},
    {4, colour::light_green, "       NAME..........GRAVELBOUNCER      "},
    {5, colour::light_green, "       VERSION.................1.0      "},
    {6, colour::light_green, "       AUTHOR....Miroslav Tenkarov      "},
    {7, colour::light_green, "       DATE................8/20/98      "},
    {8, colour::light_green, blank_line},
    {9, colour::white, "This game is free software and you may  "},
    {10, colour::white, "share and change it under the GNU GPL   "},
    {11, colour::white, blank_line},
    {12, colour::white, contact_intro[0]},
    {13, colour::white, contact_intro[1]},
    {15, colour::light_green, as_text(contact_line)},
    {17, colour::white, web_intro[0]},
    {18, colour::white, web_intro[1]},
    {20, colour::light_blue, as_text(web_line)},
}};

template <std::size_t N>
constexpr bool whole_lines(const std::array<PageLine, N>& page) {
  for (const PageLine& line : page) {
    if (line.text.size() != line_length) return false;
  }
  return true;
}
static_assert(whole_lines(help_page) && whole_lines(about_page));

// The colour is set only where it changes from the line before.
template <std::size_t N>
void print_page(console::Screen& screen, const std::array<PageLine, N>& page) {
  console::draw_line(screen, {0, 0}, {320, 200}, colour::black, console::filled_box);
  for (std::size_t i = 0; i < N; ++i) {
    if (i == 0 || page[i].colour != page[i - 1].colour) {
      console::set_text_colour(screen, page[i].colour);
    }
    console::locate(screen, page[i].row, 1);
    console::print_text(screen, page[i].text);
  }
}

// The pass that takes the closing key still shows the page; play comes back
// for one completed pass before the menu does.
template <std::size_t N>
PassOutcome page_pass(GameState& state, console::Console& console, PassKind kind,
                      const std::array<PageLine, N>& page, Single& open_flag) {
  print_page(console.screen, page);
  const KeyString key = console.keyboard.poll_key();
  if (!key.empty()) {
    open_flag = 1;
    state.game_mode = 1;
    state.menu_pending = 1;
  }
  show_page(console);
  return {kind, PassEnd::shown, key};
}

}  // namespace

PassOutcome help_pass(GameState& state, console::Console& console) {
  return page_pass(state, console, PassKind::help, help_page, state.help_open);
}

PassOutcome about_pass(GameState& state, console::Console& console) {
  return page_pass(state, console, PassKind::about, about_page, state.about_open);
}

}  // namespace gb::game
