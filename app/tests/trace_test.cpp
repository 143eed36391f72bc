// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "console/music.h"

namespace gb::app {
namespace {

using console::KeyString;

// The trace written into memory.
class TraceTest : public testing::Test {
 protected:
  // open_memstream allocates the buffer with malloc and leaves it to the caller to free. The
  // stream must be closed by then, which text() does.
  void TearDown() override { std::free(buffer_); }
  // Ends the trace and returns all of it. It closes the stream, so a test calls it once, after its
  // last traced line.
  std::string text() {
    trace_.flush();
    // buffer_ and size_ are only current after fflush or fclose. The writer's own flush has to
    // come first, so that the lines it still holds reach the stream.
    std::fflush(file_);
    const std::string result(buffer_, size_);
    std::fclose(file_);
    file_ = nullptr;
    return result;
  }

  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  // The order of these members matters. If buffer_ and size_ came later, their initialisers would
  // run after open_memstream was given their addresses, and trace_ needs file_ already open.
  std::FILE* file_ = open_memstream(&buffer_, &size_);
  TraceWriter trace_{file_, "trace.jsonl"};
};

TEST_F(TraceTest, SeedAndSoundLines) {
  trace_.seed_read(console::Single(43200.5f));
  // 0.1f widened to double is 0.10000000149..., yet the line must read 0.1, the shortest text that
  // gives the same single back.
  trace_.seed_read(console::Single(0.1f));
  trace_.seed_read(console::Single(3723.45f));
  trace_.sound_queued({console::SoundKind::note, 25, 677});
  // The largest unsigned 16-bit value has to come out as 65535, not as -1.
  trace_.sound_queued({console::SoundKind::gap, 65535, 18});
  EXPECT_EQ(text(),
            "{\"seed\":43200.5}\n{\"seed\":0.1}\n{\"seed\":3723.45}\n"
            "{\"sound\":[1,25,677]}\n{\"sound\":[0,65535,18]}\n");
}

TEST_F(TraceTest, PassLineHasTheMembersInOrderAndShortestSingles) {
  game::GameState state{};
  state.game_mode = 2;
  state.menu_pending = 2;
  state.menu_choice = 3;
  state.help_open = 1;
  state.about_open = 0;
  state.marker_colour = console::Single(1.5f);
  state.score = 12340;
  state.balls = 4;
  state.stones_left = 31;
  state.step_bonus = 1;
  // Negative zero keeps its sign in the trace, as "-0".
  state.ball_x = console::Single(-0.0f);
  state.ball_y = console::Single(1e-45f);  // the smallest binary32 above 0
  state.ball_dir_x = 2;
  state.ball_dir_y = 1;
  // The largest finite binary32, which is written with an exponent.
  state.ball_step_x = console::Single(3.4028235e38f);
  state.ball_step_y = console::Single(2.5f);
  state.hit_offset = -7;
  state.paddle_x = 130;
  state.paddle_y = 190;
  // Both bounds are inclusive, so each array has 31 elements and the loops run to 30 itself.
  state.stone_col.dim_int_array(0, 30);
  state.stone_row.dim_int_array(0, 30);
  state.stone_state.dim_int_array(0, 30);
  // The three numbers of a stone differ, so a swapped column, row or state would show: stone 3
  // becomes [60,-3,2].
  for (std::int16_t i = 0; i <= 30; ++i) {
    state.stone_col[i] = static_cast<std::int16_t>(i * 20);
    state.stone_row[i] = static_cast<std::int16_t>(-i);
    state.stone_state[i] = static_cast<std::int16_t>(1 + i % 2);
  }
  // The four passes share one state and vary the kind, the end and the key. An extended key is
  // written as two bytes with a zero first ("004b"), a plain one as a single byte, and no key as
  // an empty string. Character 255 must give "ff", without sign extension.
  trace_.pass_ended({7, game::PassKind::menu, game::PassEnd::cut, KeyString::extended(0x4B), state});
  trace_.pass_ended({8, game::PassKind::about, game::PassEnd::quit, KeyString::chr(27), state});
  trace_.pass_ended({9, game::PassKind::help, game::PassEnd::shown, KeyString(), state});
  trace_.pass_ended({10, game::PassKind::play, game::PassEnd::shown, KeyString::chr(255), state});

  std::string stones;
  for (int i = 0; i <= 30; ++i)
    stones += (i ? ",[" : "[") + std::to_string(i * 20) + "," + std::to_string(-i) + "," +
              std::to_string(1 + i % 2) + "]";
  const std::string state_text =
      "{\"game_mode\":2,\"menu_pending\":2,\"menu_choice\":3,\"help_open\":1,\"about_open\":0,"
      "\"marker_colour\":1.5,\"score\":12340,\"balls\":4,\"stones_left\":31,\"step_bonus\":1,"
      "\"ball_x\":-0,\"ball_y\":1e-45,\"ball_dir_x\":2,\"ball_dir_y\":1,"
      "\"ball_step_x\":3.4028235e+38,\"ball_step_y\":2.5,\"hit_offset\":-7,\"paddle_x\":130,"
      "\"paddle_y\":190,\"stones\":[" + stones + "]}";
  EXPECT_EQ(text(),
            "{\"pass\":7,\"kind\":\"menu\",\"end\":\"cut\",\"key\":\"004b\",\"state\":" + state_text + "}\n"
            "{\"pass\":8,\"kind\":\"about\",\"end\":\"quit\",\"key\":\"1b\",\"state\":" + state_text + "}\n"
            "{\"pass\":9,\"kind\":\"help\",\"end\":\"shown\",\"key\":\"\",\"state\":" + state_text + "}\n"
            "{\"pass\":10,\"kind\":\"play\",\"end\":\"shown\",\"key\":\"ff\",\"state\":" + state_text + "}\n");
}

// The stones' text of one pass line may be kept for the next: a stone that
// breaks, or a field of another size, must show in the very next line.
TEST_F(TraceTest, StonesChangedSinceTheLastLineAreWrittenAsTheyAreNow) {
  game::GameState state{};
  state.stone_col.dim_int_array(0, 2);
  state.stone_row.dim_int_array(0, 2);
  state.stone_state.dim_int_array(0, 2);
  for (std::int16_t i = 0; i <= 2; ++i) {
    state.stone_col[i] = i;
    state.stone_row[i] = static_cast<std::int16_t>(i + 5);
    state.stone_state[i] = 1;
  }
  // One stone more than state, with its elements left at zero.
  game::GameState bigger{};
  bigger.stone_col.dim_int_array(0, 3);
  bigger.stone_row.dim_int_array(0, 3);
  bigger.stone_state.dim_int_array(0, 3);
  const auto pass = [&](std::int64_t index, const game::GameState& s) {
    trace_.pass_ended({index, game::PassKind::play, game::PassEnd::shown, KeyString(), s});
  };
  // The second pass repeats the first unchanged, so its text must be equal. After that only the
  // last stone's state changes, then only the first stone's row. The last two passes switch to the
  // bigger field and back, so text kept from the bigger one must not reappear.
  pass(0, state);
  pass(1, state);
  state.stone_state[2] = 2;
  pass(2, state);
  state.stone_row[0] = 9;
  pass(3, state);
  pass(4, bigger);
  pass(5, state);
  std::vector<std::string> stones;
  const std::string all = text();
  // Takes the text from "stones" to the end of its line, closing braces included. The ++at steps
  // off the match just found, or the search would find it again forever.
  for (std::size_t at = 0; (at = all.find("\"stones\":", at)) != std::string::npos; ++at)
    stones.push_back(all.substr(at, all.find('\n', at) - at));
  EXPECT_EQ(stones, (std::vector<std::string>{
                        "\"stones\":[[0,5,1],[1,6,1],[2,7,1]]}}", "\"stones\":[[0,5,1],[1,6,1],[2,7,1]]}}",
                        "\"stones\":[[0,5,1],[1,6,1],[2,7,2]]}}", "\"stones\":[[0,9,1],[1,6,1],[2,7,2]]}}",
                        "\"stones\":[[0,0,0],[0,0,0],[0,0,0],[0,0,0]]}}",
                        "\"stones\":[[0,9,1],[1,6,1],[2,7,2]]}}"}));
}

// Each member's text may be kept from the last line: a member that changes,
// also only in its sign bit (-0 and 0 compare equal), shows in the next line.
TEST_F(TraceTest, MembersChangedSinceTheLastLineAreWrittenAsTheyAreNow) {
  game::GameState state{};
  const auto pass = [&](std::int64_t index) {
    trace_.pass_ended({index, game::PassKind::menu, game::PassEnd::shown, KeyString(), state});
  };
  // Row by row: a repeat, a change of one member, a marker that only loses its sign while the
  // paddle moves, both changed, another repeat, and last a paddle going from -0 to 0.
  const std::vector<std::pair<float, float>> marker_and_paddle{
      {1.5f, 130}, {1.5f, 130}, {-0.0f, 130}, {0.0f, 131}, {0.1f, -0.0f}, {0.1f, -0.0f}, {-1.1754944e-38f, 0}};
  for (std::size_t i = 0; i < marker_and_paddle.size(); ++i) {
    state.marker_colour = console::Single(marker_and_paddle[i].first);
    state.paddle_y = console::Single(marker_and_paddle[i].second);
    pass(static_cast<std::int64_t>(i));
  }
  std::vector<std::string> seen;
  const std::string all = text();
  // The name passed in includes its quotes and colon, so the value starts right after it and runs
  // to the next comma or brace.
  const auto member = [&](std::size_t line_start, std::string_view name) {
    const std::size_t at = all.find(name, line_start) + name.size();
    return all.substr(at, all.find_first_of(",}", at) - at);
  };
  // Steps to the character after each newline. The trace's final newline puts at on all.size(),
  // which ends the loop.
  for (std::size_t at = 0; at < all.size(); at = all.find('\n', at) + 1)
    seen.push_back(member(at, "\"marker_colour\":") + " " + member(at, "\"paddle_y\":"));
  EXPECT_EQ(seen, (std::vector<std::string>{"1.5 130", "1.5 130", "-0 130", "0 131", "0.1 -0", "0.1 -0",
                                            "-1.1754944e-38 0"}));
}

// A trace gathers lines in blocks: whatever a write of the block left in the
// file ends on a whole line, and a flush writes the rest.
TEST(TraceBlocks, EveryWriteEndsOnAWholeLineAndFlushWritesTheRest) {
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
  char folder[] = "/tmp/trace_blocks_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/trace.jsonl";
  std::FILE* file = std::fopen(path.c_str(), "w+");
  ASSERT_NE(file, nullptr);
  // Reads back through the same stream that output writes to. rewind first pushes out what stdio
  // has buffered, and reading on to EOF leaves the position at the end, where C allows the next
  // write to follow directly. Bytes still held in output's block don't show.
  const auto in_file = [&] {
    std::string bytes;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) bytes += static_cast<char>(c);
    return bytes;
  };
  std::string all;
  {
    // The inner scope ends output's life before the file is closed below.
    LineOutput output(file, path, 64);
    for (int i = 0; i < 40; ++i) {
      // Lengths run from 6 to 28 bytes, newline included, so they don't add up to whole blocks.
      // The first seven lines make 63 bytes and the eighth 76, so a plain cut at 64 would split
      // that line.
      const std::string line = std::string(static_cast<std::size_t>(5 + i % 23), 'a' + i % 26) + "\n";
      all += line;
      ASSERT_TRUE(output.write(line));
      const std::string written = in_file();
      EXPECT_TRUE(written.empty() || written.back() == '\n') << i;
      // What is in the file must be a prefix of all that was written: nothing lost, repeated or
      // out of order.
      EXPECT_EQ(all.compare(0, written.size(), written), 0) << i;
      EXPECT_LT(all.size() - written.size(), 64u) << i;  // no more than a block held back
    }
    EXPECT_TRUE(output.flush());
    EXPECT_EQ(in_file(), all);
  }
  std::fclose(file);
  // rmdir only removes an empty directory, so the file goes first.
  std::remove(path.c_str());
  rmdir(folder);
}

// A block that cannot be written is a failure, with the reason, once flushed.
TEST(TraceBlocks, AFailedBlockIsReported) {
#if defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "node's file system has no /dev/full";
#endif
  // Opening /dev/full succeeds, but writes to it fail with ENOSPC.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  LineOutput output(full, "full.jsonl", 64);
  // These 10 bytes fit in the 64-byte block, so nothing has reached the device yet and no failure
  // can be known.
  EXPECT_TRUE(output.write("held back\n"));
  EXPECT_FALSE(output.failed());
  EXPECT_FALSE(output.flush());
  EXPECT_EQ(output.failure(), "full.jsonl: No space left on device");
  // The failure sticks: a later line is refused, though it is short enough to fit in a block.
  EXPECT_FALSE(output.write("after\n"));
  std::fclose(full);
}

}  // namespace
}  // namespace gb::app
