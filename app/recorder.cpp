// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/recorder.h"

namespace gb::app {

void Recorder::pass_begins(std::int64_t index) {
  pass_ = index;
  passes_ = index + 1;
  polled_ = false;
  for (int i = 0; i < next_pass_count_; ++i) write_key(index, next_pass_keys_[i]);
  next_pass_count_ = 0;
}

void Recorder::end_recording() {
  if (!recording_) return;
  recording_ = false;
  if (passes_ == 0) return;  // nothing was played: no pass count to give
  line_.append("end ");
  line_.append_int(passes_);
  end_line();
}

void Recorder::seed_read(console::Single value) {
  if (!recording_) return;
  line_.append("seed ");
  line_.append_single(value.value());
  end_line();
}

// A key that enters before this pass's poll, or as the poll begins, is in
// the buffer when the poll looks: a replay puts it in before this pass.  One
// that enters later (while the page is shown) is first seen by the next pass.
void Recorder::key_buffered(ports::KeyEvent event) {
  if (!recording_) return;
  if (!polled_) {
    write_key(pass_, event);
  } else if (next_pass_count_ < static_cast<int>(next_pass_keys_.size())) {
    next_pass_keys_[next_pass_count_++] = event;
  }
}

void Recorder::write_key(std::int64_t pass, ports::KeyEvent event) {
  line_.append_int(pass);
  line_.append(" raw:");
  line_.append_int(event.character);
  line_.append(':');
  line_.append_int(event.scan);
  end_line();
}

void Recorder::end_line() {
  line_.append('\n');
  line_.write_to(output_);
}

}  // namespace gb::app
