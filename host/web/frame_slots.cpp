// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/frame_slots.h"

namespace gb::host {

// Keeps one deadline, slot_ms_: next() moves it on by a period, and reached() resets it to a frame
// that came over a period late.
double FrameSlots::next(double now) {
  slot_ms_ = started_ ? slot_ms_ + period_ms_ : now;
  started_ = true;
  return slot_ms_ - period_ms_ / 2;
}

void FrameSlots::reached(double frame) {
  if (frame - slot_ms_ > period_ms_) slot_ms_ = frame;
}

}  // namespace gb::host
