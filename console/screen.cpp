// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/screen.h"

#include <cmath>

#include "console/process.h"

namespace gb::console {

namespace {

// Mode and page arguments are bytes.
bool byte_arg(std::int16_t v) { return v >= 0 && v <= 255; }

bool page_exists(std::int16_t page) { return page <= page_count - 1; }

}  // namespace

FillQueue::FillQueue(std::size_t capacity)
    : entries_(std::make_unique<FillEntry[]>(capacity)), capacity_(capacity) {}

void FillQueue::make_ready() {
  if (capacity_ < 2) raise_error(ErrorCode::out_of_memory);
  head_ = 0;
  count_ = 0;
}

void FillQueue::raise_full() { raise_error(ErrorCode::out_of_memory); }

Screen::Screen(ports::Display& display, std::size_t fill_capacity)
    : display_(display), fill_queue_(fill_capacity) {}

void Screen::require_graphics_mode() const {
  if (state_.mode != graphics_mode) raise_error(ErrorCode::illegal_function_call);
}

void Screen::set_screen_mode(std::int16_t mode, std::int16_t drawing_page,
                             std::int16_t visible_page) {
  if (!byte_arg(mode) || !byte_arg(drawing_page) || !byte_arg(visible_page)) {
    raise_error(ErrorCode::illegal_function_call);
  }
  if (mode == state_.mode && drawing_page == state_.drawing_page &&
      visible_page == state_.visible_page) {
    return;  // the call at the head of every pass: nothing changes
  }
  // The only mode this display offers the program; the text mode of the start
  // comes back through restore_text_mode.
  if (mode != graphics_mode) raise_error(ErrorCode::illegal_function_call);
  if (!page_exists(drawing_page) || !page_exists(visible_page)) {
    raise_error(ErrorCode::illegal_function_call);
  }
  const bool new_visible_page = state_.mode == graphics_mode && visible_page != state_.visible_page;
  state_.text_colour = 15;
  if (state_.mode != mode) enter_graphics_mode();
  state_.drawing_page = drawing_page;
  state_.visible_page = visible_page;
  if (new_visible_page) display_.show(this->visible_page().pixels);
}

// The hardware mode switch: every page black, the default palette, the
// cursor home and the drawing state reset to the whole page.
void Screen::enter_graphics_mode() {
  for (DisplayPage& page : state_.pages) page.pixels.fill(0);
  state_.background = 0;
  state_.cursor = TextCursor{};
  state_.clip_region = ClipRegion{};
  const ClipRegion& clip = state_.clip_region;
  state_.last_point = {static_cast<std::int16_t>(clip.left + (clip.right - clip.left + 1) / 2),
                       static_cast<std::int16_t>(clip.top + (clip.bottom - clip.top + 1) / 2)};
  state_.mode = graphics_mode;
  display_.set_graphics_mode(true);
}

void Screen::copy_page(std::int16_t source, std::int16_t destination) {
  if (!byte_arg(source) || !byte_arg(destination) || !page_exists(source) ||
      !page_exists(destination)) {
    raise_error(ErrorCode::illegal_function_call);
  }
  if (source == destination) return;
  state_.pages[destination].pixels = state_.pages[source].pixels;
  if (destination == state_.visible_page && state_.mode == graphics_mode) {
    display_.show(visible_page().pixels);
  }
}

void Screen::restore_text_mode() {
  if (state_.mode != graphics_mode) return;
  state_.mode = text_mode;
  state_.drawing_page = 0;
  state_.visible_page = 0;
  display_.set_graphics_mode(false);
}

}  // namespace gb::console
