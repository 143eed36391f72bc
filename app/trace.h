// SPDX-License-Identifier: GPL-2.0-or-later
// The trace of a run, as JSON Lines: timer readings, sound entries and the
// end of every pass with the game state after it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/line_buffer.h"
#include "console/events.h"
#include "game/loop.h"

namespace gb::app {

class TraceWriter final : public console::Events {
 public:
  // A trace gathers its lines in blocks of this size: a line per write was
  // a system call for almost every pass, and a file system does work of its
  // own for every write: with 64 KiB blocks a traced menu pass took some 4 %
  // longer than with these.  A block holds some 1,700 menu pass lines, a few
  // milliseconds of a headless run.
  static constexpr std::size_t block_size = 1024 * 1024;

  // `name` names the file when a write fails.
  TraceWriter(std::FILE* file, std::string name) : output_(file, std::move(name), block_size) {}

  void seed_read(console::Single value) override;
  void sound_queued(const console::SoundEntry& entry) override;
  void pass_ended(const game::PassReport& report);
  // Writes the lines held back; a crash after it loses none of them.
  void flush() { output_.flush(); }
  const LineOutput& output() const { return output_; }

 private:
  void append_state(const game::GameState& state);
  void append_stones(const game::GameState& state);
  void end_line();

  LineOutput output_;
  LineBuffer line_;
  // The stones of the last pass line and their text.  A field of more
  // stones than this is written afresh every time.
  static constexpr std::size_t max_kept_stones = 128;
  // The columns, the rows and the states, as in the game state.
  std::array<std::array<std::int16_t, max_kept_stones>, 3> kept_stones_{};
  std::size_t kept_stone_count_ = max_kept_stones + 1;  // none kept yet
  std::array<char, LineBuffer::capacity> kept_text_{};
  std::size_t kept_text_size_ = 0;
  // The state members of the last pass line: the bits of each, and its
  // text with its name, in a block of its own that is copied whole.
  static constexpr std::size_t state_member_count = 19;
  struct KeptMember {
    static constexpr std::size_t room = 48;
    std::array<char, room> text{};
    std::size_t size = 0;
    std::uint32_t bits = 0;
  };
  bool members_kept_ = false;
  std::array<KeptMember, state_member_count> kept_members_{};
};

}  // namespace gb::app
