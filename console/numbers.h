// SPDX-License-Identifier: GPL-2.0-or-later
// The number model of the game: every variable is a binary32 `Single`, every
// expression is worked out in the x87 extended format and rounded back to a
// `Single` only when it is stored.  The two types make that rule structural:
// arithmetic on `Single` values yields an `Extended`, assigning an `Extended`
// to a `Single` rounds it, and comparisons are made on `Extended` values.
#pragma once

#include <cstdint>
#include <limits>

namespace gb::ports {
class TimeSource;
}

namespace gb::console {

class Events;

static_assert(std::numeric_limits<long double>::digits == 64,
              "the number model needs the x87 extended format (64-bit significand)");

class Single;

// An intermediate value: 64-bit significand, each step rounded to nearest with
// ties to even.  An overflow or an invalid operation stops the program with
// "Overflow", so no NaN or infinity ever exists as an Extended.
class Extended {
 public:
  constexpr Extended() = default;
  Extended(Single s);  // exact
  constexpr Extended(int v) : v_(v) {}
  constexpr Extended(float v) : v_(v) {}
  // A double is no game constant: write the Single as a float literal (0.2f),
  // so that it is the binary32 value nearest to its decimal text.
  Extended(double) = delete;
  Extended(long double) = delete;
  static Extended from_long_double(long double v);  // checked: error 6 if not finite

  constexpr long double value() const { return v_; }

 private:
  long double v_ = 0.0L;
};

Extended operator+(Extended a, Extended b);
Extended operator-(Extended a, Extended b);
Extended operator*(Extended a, Extended b);
Extended operator/(Extended a, Extended b);  // division by zero is error 11
Extended operator-(Extended a);

enum class Ordering { less, equal, greater };
Ordering compare_numbers(Extended a, Extended b);

bool operator==(Extended a, Extended b);
bool operator!=(Extended a, Extended b);
bool operator<(Extended a, Extended b);
bool operator<=(Extended a, Extended b);
bool operator>(Extended a, Extended b);
bool operator>=(Extended a, Extended b);

// IEEE 754 binary32.  A constant is written as a float literal, which is the
// binary32 value nearest to its decimal text (0.2f is 3E4CCCCD hex).
class Single {
 public:
  constexpr Single() = default;
  constexpr Single(float v) : v_(v) {}
  constexpr Single(int v) : v_(static_cast<float>(v)) {}
  Single(double) = delete;  // as for Extended: constants are float literals
  // A store: the extended value is rounded to nearest, ties to even.  A value
  // too large for binary32 stops the program with "Overflow".
  Single(Extended e);

  constexpr float value() const { return v_; }

 private:
  float v_ = 0.0f;
};

inline Extended::Extended(Single s) : v_(s.value()) {}

// Nearest 16-bit integer, ties to even; "Overflow" outside -32768..32767.
std::int16_t round_int(Extended x);
// The largest integer not above x, still an extended value; never an error.
Extended floor_int(Extended x);

// The pseudo-random generator: a 24-bit linear congruential state.
class Random {
 public:
  static constexpr std::uint32_t start_state = 0x050000;

  Single random_unit();
  void seed_random(double d);

  std::uint32_t state() const { return state_; }
  void set_state(std::uint32_t s) { state_ = s & 0xFFFFFF; }

 private:
  std::uint32_t state_ = start_state;
};

// Seconds since local midnight from the host's time of day, or the value that
// a replay dictates for this reading.
class Clock {
 public:
  explicit Clock(ports::TimeSource& source, Events* events = nullptr);
  Single timer_seconds();

 private:
  ports::TimeSource& source_;
  Events* events_;
};

// A 0-based array of 16-bit integers created once by dim_int_array; element
// accesses are not bounds-tested, as the game writes every element it reads.
class IntArray {
 public:
  IntArray() = default;
  IntArray(const IntArray&) = delete;
  IntArray& operator=(const IntArray&) = delete;
  ~IntArray();

  // "Duplicate definition" when the array exists, "Subscript out of range"
  // when upper < lower, "Out of memory" when the elements cannot be had.
  void dim_int_array(std::int16_t lower, std::int16_t upper);

  std::int16_t& operator[](std::int16_t i) { return data_[i]; }
  std::int16_t operator[](std::int16_t i) const { return data_[i]; }
  bool exists() const { return data_ != nullptr; }
  int size() const { return size_; }

 private:
  std::int16_t* data_ = nullptr;
  int size_ = 0;
};

}  // namespace gb::console
