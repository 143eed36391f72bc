// SPDX-License-Identifier: GPL-2.0-or-later
// Nothing is allocated while the game runs: a run of many passes allocates
// exactly what a run of one pass does.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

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

// The first menu pass opens the help page, a later one the about page; then
// play with the paddle moving, lost balls with their tone sweeps, game overs
// and the menu now and then.  No Enter comes after the about page, so the
// run never chooses QUIT.
KeyScript busy_script() {
  const ports::KeyEvent esc{27, 1}, enter{13, 0x1C}, down{0, 0x50}, left{0, 0x4B}, right{0, 0x4D},
      space{32, 0x39};
  KeyScript script;
  script.keys = {{2, down}, {3, enter}, {8, space}, {20, down}, {21, enter}, {25, space}};
  for (std::int64_t pass = 50; pass < 40'000; pass += 7)
    script.keys.push_back({pass, pass % 500 == 1 ? esc : pass % 3 ? left : right});
  return script;
}

// What the trace tells about a run, counted as it is written, in place.
struct TraceSummary {
  long passes = 0;
  bool kinds[4] = {};  // play, menu, help, about
  bool ball_lost = false;
  bool quit = false;
};

void summarise_line(TraceSummary& summary, std::string_view line) {
  if (line.starts_with("{\"pass\":")) {
    ++summary.passes;
    const char* names[] = {"\"kind\":\"play\"", "\"kind\":\"menu\"", "\"kind\":\"help\"",
                           "\"kind\":\"about\""};
    for (int i = 0; i < 4; ++i) summary.kinds[i] |= line.find(names[i]) != std::string_view::npos;
    summary.ball_lost |= line.find("\"balls\":3,") != std::string_view::npos;
    summary.quit |= line.find("\"end\":\"quit\"") != std::string_view::npos;
  }
}

// The trace arrives in blocks of whole lines.
ssize_t summarise(void* cookie, const char* data, std::size_t size) {
  auto& summary = *static_cast<TraceSummary*>(cookie);
  std::string_view rest(data, size);
  for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1))
    summarise_line(summary, rest.substr(0, end));
  return static_cast<ssize_t>(size);
}

long allocations_of_run(std::int64_t passes, const KeyScript& script, TraceSummary& summary) {
  std::FILE* trace = fopencookie(&summary, "w", {nullptr, summarise, nullptr, nullptr});
  std::setvbuf(trace, nullptr, _IONBF, 0);  // one write per block
  Options options;
  options.headless = true;
  options.passes = passes;
  const long before = allocations.load();
  const int status = exit_code(run_headless(options, script, RunFiles{trace, nullptr}).status);
  const long counted = allocations.load() - before;
  std::fclose(trace);
  EXPECT_EQ(status, 0);
  return counted;
}

TEST(Allocation, NoneAfterTheFirstPass) {
  const KeyScript script = busy_script();
  TraceSummary short_run, long_run;
  const long one_pass = allocations_of_run(1, script, short_run);
  const long many_passes = allocations_of_run(40'000, script, long_run);
  EXPECT_EQ(short_run.passes, 1);
  EXPECT_GT(one_pass, 0);  // the counter sees the start-up's allocations
  EXPECT_EQ(many_passes, one_pass);
  // The long run went the whole way through every kind of pass.
  EXPECT_EQ(long_run.passes, 40'000);
  EXPECT_FALSE(long_run.quit);
  EXPECT_TRUE(long_run.ball_lost);
  for (const bool kind : long_run.kinds) EXPECT_TRUE(kind);
}

}  // namespace
}  // namespace gb::app
