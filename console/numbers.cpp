// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/numbers.h"

#include <new>

#include "console/events.h"
#include "console/library_gaps.h"
#include "console/process.h"
#include "console/ports/time.h"

namespace gb::console {

// rint rounds as the runtime does, to nearest with ties to even.
std::int16_t detail::round_int_general(Extended x) {
  const Extended r = rint(x);
  // The range is tested after rounding, so 32767.4 passes as 32767 but 32767.5 ties to even 32768
  // and overflows, while -32768.5 ties to -32768 and passes.
  if (r < Extended(-32768) || r > Extended(32767)) raise_error(ErrorCode::overflow);
  return static_cast<std::int16_t>(to_integer(r));
}

Extended floor_int(Extended x) { return round_to_integer(x, Rounding::down); }

Single Random::random_unit() {
  // Unsigned wrap-around at 32 bits leaves the low 24 bits intact, so the mask gives the exact
  // remainder modulo 2^24.
  state_ = (state_ * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
  return Single(static_cast<float>(state_) / 16777216.0f);  // exact: a multiple of 2^-24
}

void Random::seed_random(double d) {
  const auto bits = bit_cast<std::uint64_t>(d);
  const auto hi = static_cast<std::uint32_t>(bits >> 48) & 0xFFFFu;
  const auto mid = static_cast<std::uint32_t>(bits >> 32) & 0xFFFFu;
  // The old low byte survives, so the same seed repeats a sequence only from the same low byte.
  // From start_state, 1.0 (hi 3FF0, mid 0) gives 3FF000 hex.
  state_ = ((hi ^ mid) << 8) | (state_ & 0xFFu);
}

Clock::Clock(ports::TimeSource& source, Events* events) : source_(source), events_(events) {}

Single Clock::timer_seconds() {
  Single value;
  if (const auto seed = source_.next_seed()) {
    value = Single(*seed);
  } else {
    const ports::TimeOfDay t = source_.time_of_day();
    // Whole hundredths are exact, so only the division and the store round: 01:02:03.45 becomes
    // 372345, then about 3723.45.
    const Extended hundredths =
        ((Extended(t.hours) * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
    value = hundredths / 100;
  }
  if (events_ != nullptr) events_->seed_read(value);
  return value;
}

IntArray::~IntArray() { delete[] data_; }

void IntArray::dim_int_array(std::int16_t lower, std::int16_t upper) {
  if (data_ != nullptr) raise_error(ErrorCode::duplicate_definition);
  if (upper < lower) raise_error(ErrorCode::subscript_out_of_range);
  const int count = upper + 1;  // indices 0..upper; the lower bound is always 0 here
  // The trailing parentheses zero the elements; nothrow yields null on failure, which becomes a
  // run-time error instead of std::bad_alloc.
  data_ = new (std::nothrow) std::int16_t[static_cast<std::size_t>(count)]();
  if (data_ == nullptr) raise_error(ErrorCode::out_of_memory);
  size_ = count;
}

}  // namespace gb::console
