// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/recorder.h"

namespace gb::app {

void Recorder::pass_begins(std::int64_t index) {
  pass_ = index;
  polled_ = false;
}

void Recorder::seed_read(console::Single value) {
  if (!recording_) return;
  line_.append("seed ");
  line_.append_single(value.value());
  end_line();
}

// A key that enters before this pass's poll, or while the poll takes keys,
// is in the buffer when the poll looks: a replay puts it in before this pass.
// One that enters later (while the page is shown) is first seen by the next pass.
void Recorder::key_buffered(ports::KeyEvent event) {
  if (!recording_) return;
  line_.append_int(polled_ && !in_take_ ? pass_ + 1 : pass_);
  line_.append(" raw:");
  line_.append_int(event.character);
  line_.append(':');
  line_.append_int(event.scan);
  end_line();
}

bool Recorder::take_key(ports::KeyEvent& event) {
  in_take_ = true;
  const bool taken = keys_.take_key(event);
  in_take_ = false;
  polled_ = true;
  return taken;
}

void Recorder::end_line() {
  line_.append('\n');
  line_.write_to(file_);  // a failed write stays in the file's error state
}

}  // namespace gb::app
