// SPDX-License-Identifier: GPL-2.0-or-later
// Nothing is allocated while the game runs: a run of many passes allocates
// exactly what a run of one pass does.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/runner.h"

namespace {

std::atomic<long> allocations{0};

void* counted_allocation(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return counted_allocation(size); }
void* operator new[](std::size_t size) { return counted_allocation(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace gb::app {
namespace {

// Play, menus, the help and about pages, lost balls with their tone sweeps
// and a game over, all within the long run.
KeyScript busy_script() {
  KeyScript script;
  const host::KeyEvent esc{27, 1}, enter{13, 0x1C}, down{0, 0x50}, left{0, 0x4B}, right{0, 0x4D};
  script.keys = {{2, down}, {3, enter}, {8, esc}, {20, down}, {21, down}, {22, enter},
                 {30, esc}, {40, esc}, {41, enter}};
  for (std::int64_t pass = 50; pass < 40'000; pass += 7) script.keys.push_back({pass, pass % 3 ? left : right});
  return script;
}

long allocations_of_run(std::int64_t passes, const KeyScript& script, std::FILE* trace) {
  Options options;
  options.headless = true;
  options.passes = passes;
  const long before = allocations.load();
  const int status = run_headless(options, script, RunFiles{trace, nullptr});
  EXPECT_EQ(status, 0);
  return allocations.load() - before;
}

TEST(Allocation, NoneAfterTheFirstPass) {
  std::FILE* trace = std::fopen("/dev/null", "w");
  ASSERT_NE(trace, nullptr);
  const KeyScript script = busy_script();
  allocations_of_run(1, script, trace);  // the trace file's buffer, once
  const long one_pass = allocations_of_run(1, script, trace);
  const long many_passes = allocations_of_run(40'000, script, trace);
  EXPECT_GT(one_pass, 0);  // the counter sees the start-up's allocations
  EXPECT_EQ(many_passes, one_pass);
  std::fclose(trace);
}

}  // namespace
}  // namespace gb::app
