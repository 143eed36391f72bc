// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS's keyboard buffer, which holds key events until the game polls.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "console/ports/keys.h"

namespace gb::console {

// The keyboard buffer: 15 key events, first in first out.  A key event that
// finds it full is lost, as on the PC.
class KeyBuffer final : public ports::KeySource {
 public:
  static constexpr int capacity = 15;

  // The host that types keys in is told before a recording, so that what it
  // brings in as a poll begins is in when the recording sees the poll begin.
  void set_host(ports::KeyListener* host) { host_ = host; }
  void set_listener(ports::KeyListener* listener) { listener_ = listener; }

  // False when the buffer was full and the event is lost.  The time a host
  // gives goes with the key, and back to it when a poll takes the key.
  bool push(ports::KeyEvent event, std::optional<std::int64_t> entered = std::nullopt) {
    if (count_ == capacity) return false;
    entries_[(first_ + count_) % capacity] = {event, entered};
    ++count_;
    tell([&](ports::KeyListener& l) { l.key_buffered(event); });
    return true;
  }
  void poll_begins() override {
    tell([](ports::KeyListener& l) { l.poll_begins(); });
  }
  bool take_key(ports::KeyEvent& event) override {
    if (count_ == 0) return false;
    const Entry taken = entries_[first_];
    first_ = (first_ + 1) % capacity;
    --count_;
    event = taken.event;
    tell([&](ports::KeyListener& l) { l.key_taken(taken.event, taken.entered); });
    return true;
  }
  void clear() { first_ = count_ = 0; }
  int size() const { return count_; }

 private:
  struct Entry {
    ports::KeyEvent event;
    std::optional<std::int64_t> entered;
  };

  template <typename Tell>
  void tell(Tell each) {
    if (host_ != nullptr) each(*host_);
    if (listener_ != nullptr) each(*listener_);
  }

  std::array<Entry, capacity> entries_{};
  ports::KeyListener* host_ = nullptr;
  ports::KeyListener* listener_ = nullptr;
  int first_ = 0;
  int count_ = 0;
};

}  // namespace gb::console
