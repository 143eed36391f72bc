// SPDX-License-Identifier: GPL-2.0-or-later
// Arc positions from the integer sine against those of the x87's cosl and
// sinl, as the game computed them before: every binary32 angle from 0 to the
// largest one accepted (6.2831855), at the radii 1, 5, 20, 100, 1000 and 32767.
//
//   arc_sweep [--stride N] [--threads N]
// --stride N checks every Nth angle (by bit pattern) plus the angles that the
// game and its tests draw with; the default, 1, checks them all.
#include <atomic>
#include <bit>
#include <chrono>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/circle.h"

namespace {

static_assert(LDBL_MANT_DIG == 64, "the reference is the x87 double-extended format");

constexpr int radii[] = {1, 5, 20, 100, 1000, 32767};
constexpr std::uint32_t last_angle = 0x40C90FDBu;  // 6.2831855f, 2 pi as a Single
// The angles of the paddle's dome and of the arc tests, as magnitudes.
constexpr float drawn_angles[] = {0.0f, 3.14f, 1.0f, 6.2831855f, 0.3f, 1.5707964f, 4.712389f};

int reference_eighth(int radius) {
  return static_cast<int>(std::rint(static_cast<long double>(radius) * 0.70710677f));
}

// The position as the x87 gave it, step for step as the game worked it out.
std::uint16_t reference_position(float angle, int radius, int r45) {
  const long double t = angle;
  const int n = static_cast<int>(std::trunc(t * static_cast<long double>(1.2732395f)));
  const int q = (n + 1) / 2;
  const long double part = std::fabs(q % 2 == 1 ? std::cos(t) : std::sin(t));
  const long double along = part * radius;
  const long double base = 2 * q * r45;
  const long double position = n % 2 == 0 ? base + along : base - along;
  return static_cast<std::uint16_t>(static_cast<std::int64_t>(std::rint(position)));
}

struct Tally {
  std::atomic<std::uint64_t> angles{0};
  std::atomic<std::uint64_t> mismatches{0};
  std::mutex print;
  int shown = 0;
};

void check_angle(float angle, Tally& tally) {
  for (const int radius : radii) {
    const int r45 = reference_eighth(radius);
    const std::uint16_t expected = reference_position(angle, radius, r45);
    const std::uint16_t got = gb::console::arc_position(angle, radius, gb::console::eighth_of_circle(radius));
    if (got == expected && r45 == gb::console::eighth_of_circle(radius)) continue;
    tally.mismatches.fetch_add(1, std::memory_order_relaxed);
    const std::lock_guard lock(tally.print);
    if (tally.shown++ < 20) {
      std::printf("mismatch: angle %08X (%.9g) radius %d: %u, x87 %u\n", std::bit_cast<std::uint32_t>(angle),
                  static_cast<double>(angle), radius, got, expected);
    }
  }
  tally.angles.fetch_add(1, std::memory_order_relaxed);
}

void sweep(std::uint32_t first, std::uint32_t end, std::uint32_t stride, Tally& tally) {
  std::fesetround(FE_TONEAREST);
  for (std::uint64_t bits = first; bits < end; bits += stride) {
    check_angle(std::bit_cast<float>(static_cast<std::uint32_t>(bits)), tally);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::uint32_t stride = 1;
  unsigned threads = 8;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--stride") stride = static_cast<std::uint32_t>(std::stoul(argv[i + 1]));
    else if (arg == "--threads") threads = static_cast<unsigned>(std::stoul(argv[i + 1]));
  }
  if (stride == 0 || threads == 0 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: arc_sweep [--stride N] [--threads N]\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  Tally tally;
  for (const float angle : drawn_angles) check_angle(angle, tally);
  // Interleaved blocks, so that every thread gets large and small angles.
  const std::uint64_t count = (std::uint64_t{last_angle} + stride) / stride;
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < threads; ++w) {
    workers.emplace_back([&, w] {
      constexpr std::uint64_t block = 1 << 16;
      for (std::uint64_t b = w * block; b < count; b += threads * block) {
        const std::uint64_t end = std::min(count, b + block);
        sweep(static_cast<std::uint32_t>(b * stride), static_cast<std::uint32_t>(std::min<std::uint64_t>(end * stride, std::uint64_t{last_angle} + 1)), stride, tally);
      }
    });
  }
  for (std::thread& t : workers) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu angles x %zu radii: %llu mismatches, %.1f s on %u threads\n",
              static_cast<unsigned long long>(tally.angles.load()), std::size(radii),
              static_cast<unsigned long long>(tally.mismatches.load()), seconds, threads);
  return tally.mismatches.load() == 0 ? 0 : 1;
}
