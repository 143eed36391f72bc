// SPDX-License-Identifier: GPL-2.0-or-later
// Key events as the PC keyboard delivers them, and the platform's keyboard
// buffer that holds them until the game polls.
#pragma once

#include <array>
#include <cstdint>

namespace gb::ports {

// One key press: an 8-bit character code and an 8-bit scan code.
struct KeyEvent {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Where the keyboard service takes waiting key events from.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // A poll begins.  A source that brings keys in from elsewhere (a window's
  // events) does it here and only here: what a poll takes is what was
  // waiting when it began, as in a replay, which puts a pass's keys in
  // before its poll.  A key that arrives while the poll takes keys (after a
  // Ctrl-Break) waits for the next poll.
  virtual void poll_begins() {}
  // Takes the oldest waiting key event; false when none is waiting.  Never waits.
  virtual bool take_key(KeyEvent& event) = 0;
};

// Told of every key event that enters the buffer (a recording listens here).
class KeyListener {
 public:
  virtual ~KeyListener() = default;
  virtual void key_buffered(KeyEvent event) = 0;
};

// The keyboard buffer: 15 key events, first in first out.  A key event that
// finds it full is lost, as on the PC.
class KeyBuffer final : public KeySource {
 public:
  static constexpr int capacity = 15;

  // False when the buffer was full and the event is lost.
  bool push(KeyEvent event) {
    if (count_ == capacity) return false;
    events_[(first_ + count_) % capacity] = event;
    ++count_;
    if (listener_ != nullptr) listener_->key_buffered(event);
    return true;
  }
  void set_listener(KeyListener* listener) { listener_ = listener; }
  bool take_key(KeyEvent& event) override {
    if (count_ == 0) return false;
    event = events_[first_];
    first_ = (first_ + 1) % capacity;
    --count_;
    return true;
  }
  void clear() { first_ = count_ = 0; }
  int size() const { return count_; }

 private:
  std::array<KeyEvent, capacity> events_{};
  KeyListener* listener_ = nullptr;
  int first_ = 0;
  int count_ = 0;
};

}  // namespace gb::ports
