// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS's keyboard buffer, which holds key events until the game polls.
#pragma once

#include <array>

#include "console/ports/keys.h"

namespace gb::console {

// The keyboard buffer: 15 key events, first in first out.  A key event that
// finds it full is lost, as on the PC.
class KeyBuffer final : public ports::KeySource {
 public:
  static constexpr int capacity = 15;

  // False when the buffer was full and the event is lost.
  bool push(ports::KeyEvent event) {
    if (count_ == capacity) return false;
    events_[(first_ + count_) % capacity] = event;
    ++count_;
    if (listener_ != nullptr) listener_->key_buffered(event);
    return true;
  }
  void set_listener(ports::KeyListener* listener) { listener_ = listener; }
  bool take_key(ports::KeyEvent& event) override {
    if (count_ == 0) return false;
    event = events_[first_];
    first_ = (first_ + 1) % capacity;
    --count_;
    return true;
  }
  void clear() { first_ = count_ = 0; }
  int size() const { return count_; }

 private:
  std::array<ports::KeyEvent, capacity> events_{};
  ports::KeyListener* listener_ = nullptr;
  int first_ = 0;
  int count_ = 0;
};

}  // namespace gb::console
