// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/numbers.h"

#include <bit>
#include <cmath>
#include <new>

#include "console/events.h"
#include "console/process.h"
#include "console/ports/time.h"

namespace gb::console {

// Every step is one x87 operation on long double, which rounds to the 64-bit
// significand, to nearest with ties to even (the processor's default).
Extended Extended::from_long_double(long double v) {
  if (!std::isfinite(v)) raise_error(ErrorCode::overflow);
  Extended e;
  e.v_ = v;
  return e;
}

Extended operator+(Extended a, Extended b) {
  return Extended::from_long_double(a.value() + b.value());
}
Extended operator-(Extended a, Extended b) {
  return Extended::from_long_double(a.value() - b.value());
}
Extended operator*(Extended a, Extended b) {
  return Extended::from_long_double(a.value() * b.value());
}
Extended operator/(Extended a, Extended b) {
  if (b.value() == 0.0L) raise_error(ErrorCode::division_by_zero);
  return Extended::from_long_double(a.value() / b.value());
}
Extended operator-(Extended a) { return Extended::from_long_double(-a.value()); }

Ordering compare_numbers(Extended a, Extended b) {
  if (a.value() < b.value()) return Ordering::less;
  if (a.value() > b.value()) return Ordering::greater;
  return Ordering::equal;
}

bool operator==(Extended a, Extended b) { return compare_numbers(a, b) == Ordering::equal; }
bool operator!=(Extended a, Extended b) { return compare_numbers(a, b) != Ordering::equal; }
bool operator<(Extended a, Extended b) { return compare_numbers(a, b) == Ordering::less; }
bool operator<=(Extended a, Extended b) { return compare_numbers(a, b) != Ordering::greater; }
bool operator>(Extended a, Extended b) { return compare_numbers(a, b) == Ordering::greater; }
bool operator>=(Extended a, Extended b) { return compare_numbers(a, b) != Ordering::less; }

Single::Single(Extended e) : v_(static_cast<float>(e.value())) {
  if (std::isinf(v_)) raise_error(ErrorCode::overflow);
}

std::int16_t round_int(Extended x) {
  // rint rounds in the current mode, which the runtime holds at nearest with
  // ties to even; unlike nearbyint it does not save the floating-point state.
  const long double r = std::rint(x.value());
  if (r < -32768.0L || r > 32767.0L) raise_error(ErrorCode::overflow);
  return static_cast<std::int16_t>(r);
}

Extended floor_int(Extended x) { return Extended::from_long_double(std::floor(x.value())); }

Single Random::random_unit() {
  state_ = (state_ * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
  return Single(static_cast<float>(state_) / 16777216.0f);  // exact: a multiple of 2^-24
}

void Random::seed_random(double d) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const auto hi = static_cast<std::uint32_t>(bits >> 48) & 0xFFFFu;
  const auto mid = static_cast<std::uint32_t>(bits >> 32) & 0xFFFFu;
  state_ = ((hi ^ mid) << 8) | (state_ & 0xFFu);
}

Clock::Clock(ports::TimeSource& source, Events* events) : source_(source), events_(events) {}

Single Clock::timer_seconds() {
  Single value;
  if (const auto seed = source_.next_seed()) {
    value = Single(*seed);
  } else {
    const ports::TimeOfDay t = source_.time_of_day();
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
  data_ = new (std::nothrow) std::int16_t[static_cast<std::size_t>(count)]();
  if (data_ == nullptr) raise_error(ErrorCode::out_of_memory);
  size_ = count;
}

}  // namespace gb::console
