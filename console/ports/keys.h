// SPDX-License-Identifier: GPL-2.0-or-later
// Key events as the PC keyboard delivers them, where the keyboard service
// takes them from, and who is told as they go through the keyboard buffer.
#pragma once

#include <cstdint>
#include <optional>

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
  // A poll begins: see KeyListener::poll_begins.
  virtual void poll_begins() {}
  // Takes the oldest waiting key event; false when none is waiting.  Never waits.
  virtual bool take_key(KeyEvent& event) = 0;
};

// Told as key events go through the keyboard buffer: the host that types
// them in (a window), and a recording.
class KeyListener {
 public:
  virtual ~KeyListener() = default;
  // A poll begins.  A host that brings keys in from elsewhere (a window's
  // events) does it here and only here: what a poll takes is what was
  // waiting when it began, as in a replay, which puts a pass's keys in
  // before its poll.  A key that arrives while the poll takes keys (after a
  // Ctrl-Break) waits for the next poll.
  virtual void poll_begins() {}
  // The event entered the buffer; one that found it full is lost unseen.
  virtual void key_buffered(KeyEvent) {}
  // A poll took the event, which entered the buffer at `entered` on the
  // host's clock; nothing for a key put in without a time (a script's).
  virtual void key_taken(KeyEvent, std::optional<std::int64_t> /*entered*/) {}
};

}  // namespace gb::ports
