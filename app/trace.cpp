// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/trace.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "console/library_gaps.h"
#include "console/music.h"

namespace gb::app {

namespace {

using game::GameState;
using game::PassEnd;
using game::PassKind;

// The words are part of the trace format: tests search the lines for them. With no default case, a
// compiler can warn when a new kind has no word; the empty string is reached only by a value
// outside the enumerators.
std::string_view kind_name(PassKind kind) {
  switch (kind) {
    case PassKind::play: return "play";
    case PassKind::menu: return "menu";
    case PassKind::help: return "help";
    case PassKind::about: return "about";
  }
  return "";
}

// The sound test counts the passes that ended "shown" to place its notes on the virtual clock, so
// this word carries more than a label.
std::string_view end_name(PassEnd end) {
  switch (end) {
    case PassEnd::shown: return "shown";
    case PassEnd::cut: return "cut";
    case PassEnd::quit: return "quit";
  }
  return "";
}

// Two lowercase digits a byte, high half first: 0x4B gives digits[4] and digits[11], "4b". An
// extended key has a zero byte in front, hence "004b", and an empty key adds nothing between the
// quotes.
void append_hex(LineBuffer& line, const console::KeyString& key) {
  static constexpr char digits[] = "0123456789abcdef";
  for (int i = 0; i < key.length(); ++i) {
    line.append(digits[key[i] >> 4]);
    line.append(digits[key[i] & 0xF]);
  }
}

// Pairs the ready-made JSON text with a pointer to the field, so that append_state can write the
// numbers in one loop. Only fields of type Single fit; the stone arrays are written apart.
struct SingleMember {
  std::string_view name;  // with its quotes and colon, and the comma before all but the first
  console::Single GameState::*field;
};

// The members of the state object, in the order the trace fixes.
constexpr SingleMember state_members[] = {
    {"\"game_mode\":", &GameState::game_mode},
    {",\"menu_pending\":", &GameState::menu_pending},
    {",\"menu_choice\":", &GameState::menu_choice},
    {",\"help_open\":", &GameState::help_open},
    {",\"about_open\":", &GameState::about_open},
    {",\"marker_colour\":", &GameState::marker_colour},
    {",\"score\":", &GameState::score},
    {",\"balls\":", &GameState::balls},
    {",\"stones_left\":", &GameState::stones_left},
    {",\"step_bonus\":", &GameState::step_bonus},
    {",\"ball_x\":", &GameState::ball_x},
    {",\"ball_y\":", &GameState::ball_y},
    {",\"ball_dir_x\":", &GameState::ball_dir_x},
    {",\"ball_dir_y\":", &GameState::ball_dir_y},
    {",\"ball_step_x\":", &GameState::ball_step_x},
    {",\"ball_step_y\":", &GameState::ball_step_y},
    {",\"hit_offset\":", &GameState::hit_offset},
    {",\"paddle_x\":", &GameState::paddle_x},
    {",\"paddle_y\":", &GameState::paddle_y},
};

// The longest name, and the longest shortest text of a binary32: nine
// digits in scientific notation with a sign, a point and a two-digit
// exponent ("-1.2345678e-38"); fixed notation is taken only when no longer.
constexpr std::size_t longest_member_text = [] {
  std::size_t longest = 0;
  for (const SingleMember& member : state_members) longest = std::max(longest, member.name.size());
  return longest;
}() + 15;

}  // namespace

// Leaves the object open, as the other writers do; end_line adds the closing brace.
void TraceWriter::seed_read(console::Single value) {
  line_.append("{\"seed\":");
  line_.append_single(value.value());
  end_line();
}

void TraceWriter::sound_queued(const console::SoundEntry& entry) {
  line_.append("{\"sound\":[");
  line_.append_int(static_cast<int>(entry.kind));
  line_.append(',');
  line_.append_int(entry.duration);
  line_.append(',');
  line_.append_int(entry.divisor);
  line_.append(']');
  end_line();
}

// The pass number has to come first, with a comma right behind it: the soak test reads it at the
// start of the line. Names and hex digits need no JSON escaping.
void TraceWriter::pass_ended(const game::PassReport& report) {
  line_.append("{\"pass\":");
  line_.append_int(report.index);
  line_.append(",\"kind\":\"");
  line_.append(kind_name(report.kind));
  line_.append("\",\"end\":\"");
  line_.append(end_name(report.end));
  line_.append("\",\"key\":\"");
  append_hex(line_, report.key);
  line_.append("\",\"state\":");
  append_state(report.state);
  end_line();
}

// From one pass to the next most members keep their value (in the menu all
// but the marker's colour), and the shortest text of a binary32 is the
// costliest part of a pass line.  So each member's text, with its name, is
// kept from the last line and made again only when the member's bits change.
// By bits, not by value: -0 and 0 are written differently.
void TraceWriter::append_state(const GameState& state) {
  static_assert(std::size(state_members) == state_member_count);
  static_assert(longest_member_text <= KeptMember::room);
  for (std::size_t i = 0; i < state_member_count; ++i) {
    const float value = (state.*state_members[i].field).value();
    const auto bits = console::bit_cast<std::uint32_t>(value);
    KeptMember& kept = kept_members_[i];
    if (!members_kept_ || bits != kept.bits) {
      const std::string_view name = state_members[i].name;
      std::memcpy(kept.text.data(), name.data(), name.size());
      kept.size = static_cast<std::size_t>(
          shortest_text(kept.text.data() + name.size(), kept.text.data() + kept.text.size(), value).ptr -
          kept.text.data());
      kept.bits = bits;
    }
  }
  members_kept_ = true;
  line_.append('{');
  line_.append_starts(kept_members_);
  line_.append(",\"stones\":[");
  append_stones(state);
  line_.append("]}");
}

// The stones change only when one breaks or a field is laid out, so the
// text of the last pass's stones is kept and written again while their
// numbers are the same: most of a pass line's numbers, made once.
void TraceWriter::append_stones(const GameState& state) {
  const auto count = static_cast<std::size_t>(state.stone_state.size());
  const std::array<const console::IntArray*, 3> arrays{&state.stone_col, &state.stone_row, &state.stone_state};
  const bool kept = count <= max_kept_stones;
  bool same = kept && count == kept_stone_count_;
  for (std::size_t a = 0; kept && count > 0 && a < arrays.size(); ++a) {
    const std::size_t bytes = count * sizeof(std::int16_t);
    same = same && std::memcmp(kept_stones_[a].data(), arrays[a]->data(), bytes) == 0;
    if (!same) std::memcpy(kept_stones_[a].data(), arrays[a]->data(), bytes);
  }
  if (same) {
    line_.append(std::string_view(kept_text_.data(), kept_text_size_));
    return;
  }
  const std::size_t start = line_.text().size();
  for (std::int16_t i = 0; i < state.stone_state.size(); ++i) {
    if (i > 0) line_.append(',');
    line_.append('[');
    line_.append_int(state.stone_col[i]);
    line_.append(',');
    line_.append_int(state.stone_row[i]);
    line_.append(',');
    line_.append_int(state.stone_state[i]);
    line_.append(']');
  }
  kept_stone_count_ = kept ? count : max_kept_stones + 1;
  const std::string_view text = line_.text().substr(start);
  kept_text_size_ = text.size();
  std::memcpy(kept_text_.data(), text.data(), text.size());
}

// Nothing clears line_ before the next line is begun, so write_to has to leave it empty. The line
// goes out in one piece, after its last brace.
void TraceWriter::end_line() {
  line_.append("}\n");
  line_.write_to(output_);
}

}  // namespace gb::app
