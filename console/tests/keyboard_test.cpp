// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_buffer.h"
#include "console/keyboard.h"
#include "console/process.h"

namespace gb::console {
namespace {

using ports::KeyEvent;

// Follows a key event from the KeyBuffer through Keyboard::poll_key to the KeyString a program
// receives. Small helpers build the events and the expected strings, and Typed joins a filled
// buffer to a keyboard. A table checks single keys, and further tests cover order, Ctrl-Break,
// dropped keys and a full buffer. The last test logs what the buffer tells its host and its
// recording.
constexpr KeyEvent grey(std::uint8_t scan) { return {0xE0, scan}; }
// A zero character leaves the scan code to identify the key. The scan code must not be 0 here,
// since that pair is ctrl_break.
constexpr KeyEvent plain(std::uint8_t scan) { return {0x00, scan}; }
constexpr KeyEvent typed(std::uint8_t character, std::uint8_t scan = 0) { return {character, scan}; }
constexpr KeyEvent ctrl_break{0, 0};

KeyString one(std::uint8_t c) { return KeyString::chr(c); }
KeyString none() { return {}; }
KeyString ext(std::uint8_t scan) { return KeyString::extended(scan); }

// A buffer filled with the given events, and a keyboard that polls it.
struct Typed {
  // Push results are ignored, so events beyond the buffer's 15 would be lost without a failure
  // here.
  explicit Typed(const std::vector<KeyEvent>& events) {
    for (const KeyEvent e : events) buffer.push(e);
  }
  // Declared before the keyboard, which is constructed from it. Tests may also push more keys here
  // after construction, and the keyboard sees them.
  KeyBuffer buffer;
  Keyboard keyboard{buffer};
};

struct Translation {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* what;
  KeyEvent event;
  KeyString expected;
};

class OneKey : public testing::TestWithParam<Translation> {};

TEST_P(OneKey, OnePollTakesTheKeyAndGivesItsKeyString) {
  Typed typed_keys({GetParam().event});
  EXPECT_EQ(typed_keys.keyboard.poll_key(), GetParam().expected);
  EXPECT_EQ(typed_keys.buffer.size(), 0) << "the key is consumed whatever it gives";
}

// The cases sit at the edges of the kept scan codes: 0x19 is kept and 0x1C dropped, 0x26 kept and
// 0x27 dropped, 0x8C kept and 0x8D dropped. The character is what counts first: code 13 with scan
// 0x1C gives a one-byte string, while the same scan with character 0 gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, OneKey,
    testing::Values(
        Translation{"letter_a", typed('a', 0x1E), one('a')},
        Translation{"enter", typed(13, 0x1C), one(13)},
        Translation{"esc", typed(27, 0x01), one(27)},
        Translation{"ctrl_c", typed(3, 0x2E), one(3)},
        Translation{"code_255", typed(255), one(255)},
        Translation{"code_253_dropped", typed(253), none()},
        Translation{"keypad_right", plain(0x4D), ext(0x4D)},
        Translation{"grey_right", grey(0x4D), ext(0x4D)},
        Translation{"f0_marker_up", typed(0xF0, 0x48), ext(0x48)},
        Translation{"f1", plain(0x3B), ext(0x3B)},
        Translation{"shift_f1", plain(0x54), ext(0x54)},
        Translation{"ctrl_2", plain(0x03), ext(0x03)},
        Translation{"alt_q_first_of_row", plain(0x10), ext(0x10)},
        Translation{"alt_p_last_of_row", plain(0x19), ext(0x19)},
        Translation{"alt_a", plain(0x1E), ext(0x1E)},
        Translation{"alt_l", plain(0x26), ext(0x26)},
        Translation{"alt_z", plain(0x2C), ext(0x2C)},
        Translation{"alt_m", plain(0x32), ext(0x32)},
        Translation{"f10", plain(0x44), ext(0x44)},
        Translation{"home", plain(0x47), ext(0x47)},
        Translation{"page_up", plain(0x49), ext(0x49)},
        Translation{"end", plain(0x4F), ext(0x4F)},
        Translation{"alt_f12_last_kept", plain(0x8C), ext(0x8C)},
        Translation{"shift_tab", plain(0x0F), ext(0x0F)},
        Translation{"scan_2_dropped", plain(0x02), none()},
        Translation{"scan_4_dropped", plain(0x04), none()},
        Translation{"alt_backspace_dropped", plain(0x0E), none()},
        Translation{"alt_enter_dropped", plain(0x1C), none()},
        Translation{"scan_1d_dropped", plain(0x1D), none()},
        Translation{"scan_27_dropped", plain(0x27), none()},
        Translation{"scan_2b_dropped", plain(0x2B), none()},
        Translation{"scan_33_dropped", plain(0x33), none()},
        Translation{"scan_3a_dropped", plain(0x3A), none()},
        Translation{"scan_45_dropped", plain(0x45), none()},
        Translation{"scan_46_dropped", plain(0x46), none()},
        Translation{"alt_keypad_minus_dropped", plain(0x4A), none()},
        Translation{"keypad_centre_dropped", plain(0x4C), none()},
        Translation{"alt_keypad_plus_dropped", plain(0x4E), none()},
        Translation{"ctrl_up_dropped", plain(0x8D), none()},
        Translation{"grey_ctrl_up_dropped", grey(0x8D), none()},
        Translation{"scan_ff_dropped", plain(0xFF), none()}),
    [](const testing::TestParamInfo<Translation>& info) { return info.param.what; });

TEST(PollKey, EmptyBufferGivesTheEmptyKeyString) {
  Typed typed_keys({});
  EXPECT_TRUE(typed_keys.keyboard.poll_key().empty());
}

TEST(PollKey, KeysTypedWithinOnePassAreTakenOnePerPollInOrder) {
  // Mixes both markers to show that order depends on neither: the keys come out as they were
  // pushed.
  Typed typed_keys({grey(0x48), plain(0x4B), grey(0x50)});
  EXPECT_EQ(typed_keys.keyboard.poll_key(), ext(0x48));
  EXPECT_EQ(typed_keys.keyboard.poll_key(), ext(0x4B));
  EXPECT_EQ(typed_keys.keyboard.poll_key(), ext(0x50));
  EXPECT_TRUE(typed_keys.keyboard.poll_key().empty());
}

TEST(PollKey, CtrlBreakIsSkippedWithinTheSameCall) {
  // The first poll passes over the break and returns 'a', so the buffer goes from three events to
  // one.
  Typed typed_keys({ctrl_break, typed('a', 0x1E), typed('b', 0x30)});
  EXPECT_EQ(typed_keys.keyboard.poll_key(), one('a'));
  EXPECT_EQ(typed_keys.buffer.size(), 1) << "only the break and the key it returned are taken";
}

TEST(PollKey, CtrlBreakAloneGivesTheEmptyKeyString) {
  // One call passes over both breaks and stops when the buffer runs empty.
  Typed typed_keys({ctrl_break, ctrl_break});
  EXPECT_TRUE(typed_keys.keyboard.poll_key().empty());
  EXPECT_EQ(typed_keys.buffer.size(), 0);
}

TEST(PollKey, ADroppedKeyEndsThePollLeavingTheNextKeyWaiting) {
  // Unlike a break, a dropped key uses up its poll. Two dropped keys therefore cost two empty
  // results before 'x' arrives, and an empty result does not prove that the buffer is empty.
  Typed typed_keys({plain(0x1C), typed(253), typed('x')});
  EXPECT_TRUE(typed_keys.keyboard.poll_key().empty());
  EXPECT_TRUE(typed_keys.keyboard.poll_key().empty());
  EXPECT_EQ(typed_keys.keyboard.poll_key(), one('x'));
}

TEST(KeyStringTest, EqualityIsLengthAndBytes) {
  // 'K' has the code 0x4B, the same number as the left arrow's scan code, so only the form of the
  // string tells them apart.
  EXPECT_NE(one('K'), ext(0x4B)) << "an upper-case K is not the left arrow";
  EXPECT_NE(one(0), ext(0)) << "length counts even where the first byte agrees";
  EXPECT_NE(one(0), none());
  EXPECT_EQ(one(0), one(0));
  EXPECT_NE(one('a'), one('b'));
  EXPECT_NE(ext(0x48), ext(0x50));
  EXPECT_EQ(ext(0x4D), ext(0x4D));
  EXPECT_EQ(none(), KeyString());
}

TEST(KeyStringTest, ChrGivesTheOneByteString) {
  const KeyString k = KeyString::chr(255);
  ASSERT_EQ(k.length(), 1);
  EXPECT_EQ(k[0], 255);
  // A zero byte is still a character, so this string has length 1 and is not the empty one.
  EXPECT_EQ(KeyString::chr(0).length(), 1);
}

TEST(KeyStringTest, ChrOutsideTheCharacterCodesIsIllegalFunctionCall) {
  // 256 and -1 lie just outside the range 0 to 255 at either end.
  for (const std::int16_t code : {256, 1000, -1}) {
    try {
      (void)KeyString::chr(code);
      // Reached only if chr did not throw. The failure is not fatal, so the remaining codes are
      // still tried.
      ADD_FAILURE() << code << " gave a KeyString";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code, ErrorCode::illegal_function_call) << code;
    }
  }
}

// The PC keyboard buffer holds 15 key events.
TEST(KeyBufferTest, AFullBufferLosesTheKeyAndKeepsTheFirstFifteen) {
  // Fifteen different letters, 'a' to 'o', show both the order and that the refused 'z' overwrites
  // none of them.
  Typed typed_keys({});
  for (int i = 1; i <= 15; ++i) {
    EXPECT_TRUE(typed_keys.buffer.push(typed(static_cast<std::uint8_t>('a' + i - 1))));
  }
  EXPECT_FALSE(typed_keys.buffer.push(typed('z')));
  for (int i = 1; i <= 15; ++i) {
    EXPECT_EQ(typed_keys.keyboard.poll_key(), one(static_cast<std::uint8_t>('a' + i - 1)));
  }
  EXPECT_TRUE(typed_keys.keyboard.poll_key().empty());
}

// What the buffer tells its host and its recording, in the order they hear it.
class Heard final : public ports::KeyListener {
 public:
  // Both listeners append to one log, which is what makes their relative order visible. The log is
  // held by reference and must outlive them.
  Heard(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void poll_begins() override { log_.push_back(name_ + " poll"); }
  // The character is logged as a number, so 'a' appears as 97.
  void key_buffered(ports::KeyEvent e) override { log_.push_back(name_ + " in " + std::to_string(e.character)); }
  void key_taken(ports::KeyEvent e, std::optional<std::int64_t> entered) override {
    log_.push_back(name_ + " out " + std::to_string(e.character) + " at " +
                   (entered ? std::to_string(*entered) : "none"));
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// The host hears a poll begin before the recording, so that what it brings
// in then belongs to this pass; a key's time comes back with it, a key lost
// to the full buffer is heard by nobody, and an emptied buffer keeps no time.
TEST(KeyBufferTest, ListenersHearEachKeyWithTheTimeItEnteredTheHostFirst) {
  std::vector<std::string> log;
  Heard host("host", log);
  Heard recording("rec", log);
  KeyBuffer buffer;
  buffer.set_host(&host);
  // The buffer is given the addresses of both listeners, and is declared after them so that it is
  // destroyed first.
  buffer.set_listener(&recording);
  buffer.poll_begins();
  ASSERT_TRUE(buffer.push(typed('a'), 1000));
  // Pushed without a time, so it must come out with none rather than with the 1000 of the key
  // before it.
  ASSERT_TRUE(buffer.push(typed('b')));
  ports::KeyEvent event;
  ASSERT_TRUE(buffer.take_key(event));
  ASSERT_TRUE(buffer.take_key(event));
  // Taking from the empty buffer fails and adds nothing to the log compared below.
  EXPECT_FALSE(buffer.take_key(event));
  EXPECT_EQ(log, (std::vector<std::string>{"host poll", "rec poll", "host in 97", "rec in 97",
                                           "host in 98", "rec in 98", "host out 97 at 1000",
                                           "rec out 97 at 1000", "host out 98 at none",
                                           "rec out 98 at none"}));

  // Every slot gets a time, so that one left behind by the clear would show up on the next key.
  for (int i = 0; i < KeyBuffer::capacity; ++i) buffer.push(typed('c'), i);
  // With the recording detached, the log from here on holds only what the host hears.
  buffer.set_listener(nullptr);
  log.clear();
  EXPECT_FALSE(buffer.push(typed('z'), 99));
  // Clearing reports no key as taken: the log ends up with nothing but the two entries for 'd',
  // code 100.
  buffer.clear();
  buffer.push(typed('d'));
  ASSERT_TRUE(buffer.take_key(event));
  EXPECT_EQ(log, (std::vector<std::string>{"host in 100", "host out 100 at none"}));
}

}  // namespace
}  // namespace gb::console
