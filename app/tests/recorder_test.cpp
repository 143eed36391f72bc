// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace gb::app {
namespace {

using ports::KeyEvent;

// A window: a poll begins with the events that arrived.
class PumpingKeys final : public ports::KeyListener {
 public:
  explicit PumpingKeys(console::KeyBuffer& buffer) : buffer_(buffer) { buffer_.set_host(this); }
  void poll_begins() override {
    if (arriving_) buffer_.push(*arriving_);
    arriving_.reset();
  }
  std::optional<KeyEvent> arriving_;

 private:
  console::KeyBuffer& buffer_;
};

TEST(Recorder, EachKeyGoesToThePassWhosePollSeesItFirst) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* file = open_memstream(&data, &size);
  console::KeyBuffer buffer;
  PumpingKeys window(buffer);
  Recorder recorder(file, "record.txt");
  buffer.set_listener(&recorder);
  KeyEvent taken;
  const auto poll = [&] {
    buffer.poll_begins();
    return buffer.take_key(taken);
  };

  recorder.pass_begins(0);
  recorder.seed_read(console::Single(43200.5f));
  buffer.push({0, 0x48});  // while the first page is shown, before the poll
  window.arriving_ = KeyEvent{27, 1};  // as the poll begins
  EXPECT_TRUE(poll());
  EXPECT_EQ(taken, (KeyEvent{0, 0x48}));
  buffer.push({0xE0, 0x4D});  // while the page of pass 0 is shown

  recorder.pass_begins(1);
  EXPECT_TRUE(poll());
  EXPECT_EQ(taken, (KeyEvent{27, 1}));
  recorder.pass_begins(2);  // a cut pass: no page shown, the key comes after its poll
  EXPECT_TRUE(poll());
  buffer.push({13, 0x1C});  // no pass 3 polls it: not part of the game played
  recorder.seed_read(console::Single(0.1f));

  recorder.end_recording();  // the exit prompt's key is not part of the game
  buffer.push({32, 0x39});
  recorder.seed_read(console::Single(1.0f));

  std::fclose(file);
  EXPECT_EQ(std::string(data, size),
            "seed 43200.5\n0 raw:0:72\n0 raw:27:1\n1 raw:224:77\nseed 0.1\nend 3\n");
  std::free(data);
}

// A recording on disk is whole up to its last line whenever the program
// stops, and says at its end how many passes were played.
TEST(Recorder, EachLineReachesTheFileAsItIsMadeAndTheEndCountsThePasses) {
  char name[] = "/tmp/gb_record_XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  std::FILE* file = ::fdopen(fd, "w");
  console::KeyBuffer buffer;
  Recorder recorder(file, "record.txt");
  buffer.set_listener(&recorder);
  const auto on_disk = [&] {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  recorder.pass_begins(0);
  recorder.seed_read(console::Single(0.5f));
  EXPECT_EQ(on_disk(), "seed 0.5\n");
  recorder.pass_begins(1);
  buffer.push({27, 1});
  EXPECT_EQ(on_disk(), "seed 0.5\n1 raw:27:1\n");
  recorder.pass_begins(2);
  recorder.end_recording();
  buffer.push({13, 28});  // the exit prompt's key
  EXPECT_EQ(on_disk(), "seed 0.5\n1 raw:27:1\nend 3\n");
  std::fclose(file);
  std::remove(name);
}

}  // namespace
}  // namespace gb::app
