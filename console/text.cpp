// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/decimal_text.h"
#include "console/font8x8.h"
#include "console/process.h"

namespace gb::console {

namespace {

constexpr int grid_columns = 40;
constexpr int window_bottom = 24;  // the text window is rows 1 to 24
constexpr int grid_rows = 25;
constexpr int pending_wrap = grid_columns + 1;
constexpr int cell_size = 8;

// The glyph of a character the font lacks: an empty cell.
constexpr Glyph blank_glyph{};

const Glyph& glyph_of(unsigned char c) {
  return c >= first_glyph && c <= last_glyph ? font8x8[c - first_glyph] : blank_glyph;
}

// Every bit pattern of a glyph row as its eight pixels, left pixel (the top
// bit) first: 0xFF where the glyph is set, 0 elsewhere.  A row is then one
// 8-byte mask on the text colour repeated in each byte, which comes out the
// same in either byte order, in place of eight tests and stores per row.
using RowMask = std::array<std::uint8_t, cell_size>;
constexpr std::array<RowMask, 256> row_masks = [] {
  std::array<RowMask, 256> masks{};
  for (std::size_t bits = 0; bits < masks.size(); ++bits) {
    for (int column = 0; column < cell_size; ++column) {
      masks[bits][column] = (bits & (0x80u >> column)) != 0 ? 0xFF : 0;
    }
  }
  return masks;
}();

// All 64 pixels of the cursor's cell: the glyph in text_colour on colour 0.
void draw_glyph(Screen& screen, unsigned char c) {
  static_assert(sizeof(RowMask) == sizeof(std::uint64_t) && sizeof(ColourIndex) == 1);
  const ScreenState& s = screen.state();
  const Glyph& glyph = glyph_of(c);
  const int left = (s.cursor.column - 1) * cell_size;
  const int top = (s.cursor.row - 1) * cell_size;
  DisplayPage& page = screen.drawing_page();
  const std::uint64_t colour = 0x0101'0101'0101'0101u * s.text_colour;
  for (int row = 0; row < cell_size; ++row) {
    std::uint64_t mask;
    std::memcpy(&mask, row_masks[glyph[row]].data(), sizeof mask);
    const std::uint64_t pixels = mask & colour;
    std::memcpy(&page.at(left, top + row), &pixels, sizeof pixels);
  }
}

// Rows 1 to 24 of the drawing page move up one text row; row 24 becomes
// colour 0 and row 25 stays where it is.
void scroll_window(DisplayPage& page) {
  constexpr std::size_t text_row_bytes = page_width * cell_size;
  ColourIndex* top = page.pixels.data();
  std::memmove(top, top + text_row_bytes, text_row_bytes * (window_bottom - 1));
  std::memset(top + text_row_bytes * (window_bottom - 1), 0, text_row_bytes);
}

void end_line(Screen& screen) {
  TextCursor& cursor = screen.state().cursor;
  cursor.column = 1;
  if (cursor.row < window_bottom) {
    ++cursor.row;
    return;
  }
  cursor.row = window_bottom;
  scroll_window(screen.drawing_page());
}

void write_char(Screen& screen, char c) {
  if (screen.state().cursor.column == pending_wrap) end_line(screen);
  draw_glyph(screen, static_cast<unsigned char>(c));
  ++screen.state().cursor.column;
}

// An item that does not fit in the rest of the row starts on the next one,
// unless the row is still empty.
void fit_check(Screen& screen, std::size_t length) {
  const int column = screen.state().cursor.column;
  if (static_cast<std::size_t>(grid_columns - (column - 1)) < length && column != 1) {
    end_line(screen);
  }
}

void write_item(Screen& screen, std::string_view item) {
  screen.require_graphics_mode();
  fit_check(screen, item.size());
  for (const char c : item) write_char(screen, c);
  end_line(screen);
}

void check_argument(bool valid) {
  if (!valid) raise_error(ErrorCode::illegal_function_call);
}

// A positive value to seven significant digits: digits × 10^exponent with
// no trailing zero in digits.
struct Decimal {
  std::uint32_t digits;
  int count;     // n
  int exponent;  // e, the power of ten of the last digit
};

// The digits with the zeros at their end moved into the exponent.
Decimal without_trailing_zeros(Decimal d) {
  while (d.digits % 10 == 0) {
    d.digits /= 10;
    --d.count;
    ++d.exponent;
  }
  return d;
}

// A whole number below 10^7, as the panel's counts are, is its own seven
// digits: no rounding, and no decimal text to read them from.
bool whole_seven_digits(float magnitude, Decimal& d) {
  if (!(magnitude < 1e7f) || magnitude != std::trunc(magnitude)) return false;
  const auto whole = static_cast<std::uint32_t>(magnitude);
  int count = 1;
  for (std::uint32_t rest = whole; rest >= 10; rest /= 10) ++count;
  d = without_trailing_zeros({whole, count, 0});
  return true;
}

// Significant digits of a binary32, enough to decide the seventh digit's
// rounding: 17 digits, correctly rounded, settle every case but a tail of
// exactly 5000000000 after the seventh, which may hide an exact tail just
// below one half; that case is written out exactly.
Decimal seven_digits(float magnitude) {
  if (Decimal d{}; whole_seven_digits(magnitude, d)) return d;
  char text[160];
  auto written = scientific_text(text, text + sizeof text, static_cast<double>(magnitude), 16);
  // d.dddddddddddddddde±XX: the digits after the seventh start at text[8].
  if (std::string_view(text + 8, 10) == "5000000000") {
    written = scientific_text(text, text + sizeof text, static_cast<double>(magnitude), 120);
  }
  const std::string_view all(text, static_cast<std::size_t>(written.ptr - text));
  const std::size_t e_at = all.find('e');
  int power = 0;
  std::from_chars(all.data() + e_at + 1 + (all[e_at + 1] == '+'), all.data() + all.size(), power);
  std::uint32_t digits = static_cast<std::uint32_t>(text[0] - '0');
  for (int i = 2; i <= 7; ++i) digits = digits * 10 + static_cast<std::uint32_t>(text[i] - '0');
  if (text[8] >= '5') ++digits;
  if (digits == 10'000'000) {  // the carry left the first digit
    digits = 1'000'000;
    ++power;
  }
  return without_trailing_zeros({digits, 7, power - 6});
}

void push_digits(NumberText& text, std::string_view digits) {
  for (const char c : digits) text.push(c);
}

void push_zeros(NumberText& text, int count) {
  for (int i = 0; i < count; ++i) text.push('0');
}

void push_exponent_form(NumberText& text, std::string_view digits, int power) {
  text.push(digits[0]);
  if (digits.size() > 1) {
    text.push('.');
    push_digits(text, digits.substr(1));
  }
  text.push('E');
  text.push(power < 0 ? '-' : '+');
  const int magnitude = power < 0 ? -power : power;
  text.push(static_cast<char>('0' + magnitude / 10));
  text.push(static_cast<char>('0' + magnitude % 10));
}

void push_plain_form(NumberText& text, std::string_view digits, int before_point) {
  const int n = static_cast<int>(digits.size());
  if (before_point <= 0) {
    text.push('.');
    push_zeros(text, -before_point);
    push_digits(text, digits);
  } else if (before_point >= n) {
    push_digits(text, digits);
    push_zeros(text, before_point - n);
  } else {
    push_digits(text, digits.substr(0, static_cast<std::size_t>(before_point)));
    text.push('.');
    push_digits(text, digits.substr(static_cast<std::size_t>(before_point)));
  }
}

}  // namespace

void locate(Screen& screen, std::optional<std::int16_t> row, std::optional<std::int16_t> column) {
  check_argument(!row || (*row >= 1 && *row <= grid_rows));
  check_argument(!column || (*column >= 1 && *column <= grid_columns));
  TextCursor& cursor = screen.state().cursor;
  if (row) cursor.row = *row;
  if (column) cursor.column = *column;
}

void set_text_colour(Screen& screen, std::optional<std::int16_t> foreground,
                     std::optional<std::int16_t> background) {
  check_argument(!foreground || (*foreground >= 0 && *foreground <= 15));
  check_argument(!background || (*background >= 0 && *background <= 255));
  if (foreground) screen.state().text_colour = static_cast<ColourIndex>(*foreground);
  if (background) screen.state().background = static_cast<std::uint8_t>(*background);
}

void print_text(Screen& screen, std::string_view text) { write_item(screen, text); }

void print_number(Screen& screen, Single value) {
  NumberText text = format_number(value);
  text.push(' ');
  write_item(screen, text.view());
}

NumberText format_number(Single value) {
  NumberText text;
  const float v = value.value();
  text.push(v < 0.0f ? '-' : ' ');
  if (v == 0.0f) {
    text.push('0');
    return text;
  }
  const Decimal d = seven_digits(std::fabs(v));
  char digit_text[8];
  const auto end = std::to_chars(digit_text, digit_text + sizeof digit_text, d.digits).ptr;
  const std::string_view digits(digit_text, static_cast<std::size_t>(end - digit_text));
  if (d.exponent > 7 || d.exponent < -7 || d.count + d.exponent > 7) {
    push_exponent_form(text, digits, d.exponent + d.count - 1);
  } else {
    push_plain_form(text, digits, d.count + d.exponent);
  }
  return text;
}

}  // namespace gb::console
