// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace gb::app {
namespace {

using ports::KeyEvent;

// A window's key source: taking a key first pumps the events that arrived.
class PumpingKeys final : public ports::KeySource {
 public:
  explicit PumpingKeys(ports::KeyBuffer& buffer) : buffer_(buffer) {}
  bool take_key(KeyEvent& event) override {
    if (arriving_) buffer_.push(*arriving_);
    arriving_.reset();
    return buffer_.take_key(event);
  }
  std::optional<KeyEvent> arriving_;

 private:
  ports::KeyBuffer& buffer_;
};

TEST(Recorder, EachKeyGoesToThePassWhosePollSeesItFirst) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* file = open_memstream(&data, &size);
  ports::KeyBuffer buffer;
  PumpingKeys window(buffer);
  Recorder recorder(file, window);
  buffer.set_listener(&recorder);
  KeyEvent taken;

  recorder.pass_begins(0);
  recorder.seed_read(console::Single(43200.5f));
  buffer.push({0, 0x48});  // while the first page is shown, before the poll
  window.arriving_ = KeyEvent{27, 1};  // while the poll takes its key
  EXPECT_TRUE(recorder.take_key(taken));
  EXPECT_EQ(taken, (KeyEvent{0, 0x48}));
  buffer.push({0xE0, 0x4D});  // while the page of pass 0 is shown

  recorder.pass_begins(1);
  EXPECT_TRUE(recorder.take_key(taken));
  EXPECT_EQ(taken, (KeyEvent{27, 1}));
  recorder.pass_begins(2);  // a cut pass: no page shown, the key comes after its poll
  EXPECT_TRUE(recorder.take_key(taken));
  buffer.push({13, 0x1C});
  recorder.seed_read(console::Single(0.1f));

  recorder.end_recording();  // the exit prompt's key is not part of the game
  buffer.push({32, 0x39});
  recorder.seed_read(console::Single(1.0f));

  std::fclose(file);
  EXPECT_EQ(std::string(data, size),
            "seed 43200.5\n0 raw:0:72\n0 raw:27:1\n1 raw:224:77\n3 raw:13:28\nseed 0.1\n");
  std::free(data);
}

}  // namespace
}  // namespace gb::app
