// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/typematic.h"

namespace gb::host {

// Tracks one repeating key and the time its next repeat is due.
void Typematic::pressed(KeyPosition key, std::int64_t now_ns) {
  key_ = key;
  next_ns_ = now_ns + typematic_delay_ns;
}

void Typematic::released(KeyPosition key) {
  if (key_ == key) key_.reset();
}

std::optional<KeyPosition> Typematic::take(std::int64_t now_ns) {
  if (!key_ || now_ns < next_ns_) return std::nullopt;
  // Steps from the due time, not from now_ns: after a press at 0, calls at 600 ms yield two
  // repeats.
  next_ns_ += typematic_period_ns;
  return key_;
}

std::optional<std::int64_t> Typematic::next_ns() const {
  if (!key_) return std::nullopt;
  return next_ns_;
}

}  // namespace gb::host
