// SPDX-License-Identifier: GPL-2.0-or-later
// The 320 by 200 16-colour screen: pages, the palette and the display state
// that drawing and text share.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "console/extended.h"
#include "console/ports/display.h"

namespace gb::console {

using ColourIndex = std::uint8_t;

inline constexpr int page_width = ports::page_width;
inline constexpr int page_height = ports::page_height;
inline constexpr int page_count = 2;  // the game uses pages 0 and 1
inline constexpr std::int16_t graphics_mode = 7;
inline constexpr std::int16_t text_mode = 0;

using ports::Rgb;
// The default palette, in ColourIndex order; the host shows it.
inline constexpr const std::array<Rgb, 16>& default_palette = ports::default_palette;

// `count` pixels of one colour from `first`.  Most rows that drawing fills
// are short (a stone's are 11 pixels at most): up to 16 are two stores that
// may overlap, where memset would be a call, and on the page a call out of
// the WebAssembly code into the browser.
inline void fill_pixels(ColourIndex* first, std::size_t count, ColourIndex colour) {
  const auto store_both_ends = [first, count](auto word) {
    std::memcpy(first, &word, sizeof word);
    std::memcpy(first + count - sizeof word, &word, sizeof word);
  };
  if (count > 16) {
    std::memset(first, colour, count);
  } else if (count >= 8) {
    store_both_ends(std::uint64_t{0x0101'0101'0101'0101u} * colour);
  } else if (count >= 4) {
    store_both_ends(std::uint32_t{0x0101'0101u} * colour);
  } else if (count >= 2) {
    store_both_ends(static_cast<std::uint16_t>(0x0101u * colour));
  } else if (count == 1) {
    *first = colour;
  }
}

struct DisplayPage {
  std::array<ColourIndex, ports::page_pixels> pixels{};
  ColourIndex& at(int x, int y) { return pixels[y * page_width + x]; }
  ColourIndex at(int x, int y) const { return pixels[y * page_width + x]; }
};

struct Point {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct ClipRegion {
  std::int16_t left = 0, right = 319, top = 0, bottom = 199;
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

struct TextCursor {
  std::int16_t row = 1;     // 1..25
  std::int16_t column = 1;  // 1..41; 41 is the pending wrap
};

struct ScreenState {
  std::int16_t mode = text_mode;
  std::int16_t drawing_page = 0;
  std::int16_t visible_page = 0;
  Point last_point{160, 100};
  ClipRegion clip_region{};
  ColourIndex text_colour = 15;
  // Palette register 0 as set_text_colour's background argument left it; the
  // host shows the default palette, which the game never changes.
  std::uint8_t background = 0;
  TextCursor cursor{};
  std::array<DisplayPage, page_count> pages{};
};

// A Single coordinate to a pixel coordinate: nearest, ties to even, keeping
// the low 16 bits of the result without an error (70000 is 4464), as on the
// PC.  Inline: every drawn shape and pixel read of the game converts its
// coordinates.
inline std::int16_t pixel_coord(Single v) {
  const float rounded = std::rint(v.value());  // nearest, ties to even, as round_int
  // A binary32 of magnitude 2^40 or more is a multiple of 2^17: its low 16 bits are 0.
  if (std::fabs(rounded) >= 0x1p40f) return 0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int64_t>(rounded)));
}
// A point given as two Single values.
inline Point at(Single x, Single y) { return {pixel_coord(x), pixel_coord(y)}; }

// One pending look at the row above or below a span of flood_fill.
struct FillEntry {
  std::int16_t x, y, length;
  bool up;
};

// The first-in first-out queue of flood_fill: a ring of fixed capacity made
// once with the screen, so that a fill allocates nothing.
class FillQueue {
 public:
  explicit FillQueue(std::size_t capacity);
  // Empties the queue; "Out of memory" when it cannot hold even two entries.
  void make_ready();
  // "Out of memory" when the queue is full.  Inline with take: a fill
  // queues and takes an entry for almost every run it paints.
  void append(const FillEntry& entry) {
    if (count_ == capacity_) raise_full();
    std::size_t tail = head_ + count_;
    if (tail >= capacity_) tail -= capacity_;
    entries_[tail] = entry;
    ++count_;
  }
  bool empty() const { return count_ == 0; }
  std::size_t capacity() const { return capacity_; }
  FillEntry take() {
    const FillEntry entry = entries_[head_];
    if (++head_ == capacity_) head_ = 0;
    --count_;
    return entry;
  }

 private:
  [[noreturn]] static void raise_full();

  std::unique_ptr<FillEntry[]> entries_;
  std::size_t capacity_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

// Room for the pending runs of any fill the game makes, many times over.
inline constexpr std::size_t default_fill_capacity = 16384;

class Screen {
 public:
  explicit Screen(ports::Display& display, std::size_t fill_capacity = default_fill_capacity);

  void set_screen_mode(std::int16_t mode, std::int16_t drawing_page, std::int16_t visible_page);
  void copy_page(std::int16_t source, std::int16_t destination);
  // Shutdown: back to the text mode of the start, if the graphics mode was used.
  void restore_text_mode();

  ScreenState& state() { return state_; }
  const ScreenState& state() const { return state_; }
  DisplayPage& drawing_page() { return state_.pages[state_.drawing_page]; }
  const DisplayPage& drawing_page() const { return state_.pages[state_.drawing_page]; }
  const DisplayPage& visible_page() const { return state_.pages[state_.visible_page]; }
  FillQueue& fill_queue() { return fill_queue_; }

  // Drawing, pixel reads and text need the graphics mode: "Illegal function
  // call" in text mode.
  void require_graphics_mode() const;

 private:
  void enter_graphics_mode();

  ports::Display& display_;
  ScreenState state_{};
  FillQueue fill_queue_;
};

}  // namespace gb::console
