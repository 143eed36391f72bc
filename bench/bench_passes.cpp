// SPDX-License-Identifier: GPL-2.0-or-later
// Headless passes per second: whole runs of the program in-process, beside
// the floor of a pass (one page filled and one page copied), so that a pass
// reads as a multiple of the floor measured in the same run.
//
// - real_play: the steered key script of bench/steered_play.keys (made by
//   steer_play), the paddle under the ball, fields cleared and balls lost;
// - menu: the menu shown pass after pass, no key pressed;
// - usual_mix: play and the menu, about two play passes to every menu pass;
// each without a trace and with one written to an unnamed temporary file.
//
// Pin it to one core to compare: taskset -c 3 bench_passes
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/runner.h"

namespace {

using gb::app::KeyScript;

// Every thousand passes the menu opens for three hundred; Enter there, on
// NEW GAME, starts play again, and closes the menu that a game over opened.
// Enter in play does nothing.  About two play passes to every menu pass.
KeyScript usual_mix(std::int64_t passes) {
  const gb::ports::KeyEvent esc{27, 1}, enter{13, 0x1C}, left{0, 0x4B}, right{0, 0x4D};
  KeyScript script;
  script.keys.push_back({2, enter});
  for (std::int64_t pass = 10; pass < passes; pass += 10) {
    const std::int64_t phase = pass % 1000;
    if (phase == 0) {
      script.keys.push_back({pass, esc});
    } else if (phase == 300) {
      script.keys.push_back({pass, enter});
    } else {
      script.keys.push_back({pass, pass % 30 < 15 ? left : right});
    }
  }
  return script;
}

const KeyScript& steered_play() {
  static const KeyScript script = gb::app::load_key_script(GB_STEERED_PLAY_KEYS);
  return script;
}

enum class Trace { none, written };

void run_passes(benchmark::State& state, const KeyScript& script, std::int64_t passes, Trace trace) {
  gb::app::Options options;
  options.headless = true;
  options.passes = passes;
  gb::app::RunFiles files;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace_file(
      trace == Trace::written ? std::tmpfile() : nullptr, &std::fclose);
  if (trace == Trace::written && trace_file == nullptr) {
    state.SkipWithError("no temporary file for the trace");
    return;
  }
  files.trace = trace_file.get();
  for (auto _ : state) {
    if (trace_file) std::rewind(trace_file.get());
    const int status = exit_code(gb::app::run_headless(options, script, files).status);
    if (status != 0) state.SkipWithError("the run did not end with status 0");
  }
  state.counters["passes_per_second"] =
      benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsIterationInvariantRate);
}

void real_play(benchmark::State& state, Trace trace) {
  run_passes(state, steered_play(), *steered_play().end, trace);
}
void menu(benchmark::State& state, Trace trace) { run_passes(state, KeyScript{}, 20'000, trace); }
void usual(benchmark::State& state, Trace trace) { run_passes(state, usual_mix(50'000), 50'000, trace); }

// The least a pass can cost: the page filled, then copied to the visible one.
void floor_of_a_pass(benchmark::State& state) {
  static std::array<std::array<unsigned char, 64'000>, 2> pages{};
  unsigned char value = 0;
  for (auto _ : state) {
    std::memset(pages[1].data(), ++value, pages[1].size());
    benchmark::ClobberMemory();
    std::memcpy(pages[0].data(), pages[1].data(), pages[0].size());
    benchmark::ClobberMemory();
  }
  state.counters["passes_per_second"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(floor_of_a_pass);
BENCHMARK_CAPTURE(real_play, no_trace, Trace::none)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(real_play, trace, Trace::written)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(menu, no_trace, Trace::none)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(menu, trace, Trace::written)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(usual, no_trace, Trace::none)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
