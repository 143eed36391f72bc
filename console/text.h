// SPDX-License-Identifier: GPL-2.0-or-later
// Text on the 40 by 25 grid of the drawing page, and the standard number form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/screen.h"

namespace gb::console {

void locate(Screen& screen, std::optional<std::int16_t> row, std::optional<std::int16_t> column);
void set_text_colour(Screen& screen, std::optional<std::int16_t> foreground,
                     std::optional<std::int16_t> background = std::nullopt);
void print_text(Screen& screen, std::string_view text);
void print_number(Screen& screen, Single value);

// format_number's text, without the blank that print_number appends.
class NumberText {
 public:
  std::string_view view() const { return {chars_.data(), length_}; }
  void push(char c) { chars_[length_++] = c; }

 private:
  std::array<char, 16> chars_{};
  std::size_t length_ = 0;
};
NumberText format_number(Single value);

}  // namespace gb::console
