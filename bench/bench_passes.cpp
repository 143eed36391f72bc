// SPDX-License-Identifier: GPL-2.0-or-later
// Headless passes per second, with no trace and no frames: whole runs of the
// program in-process, on a mix of play passes (the paddle moving, balls lost
// with their tone sweeps, game overs) and menu passes.
#include <benchmark/benchmark.h>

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

void headless_passes(benchmark::State& state) {
  const std::int64_t passes = state.range(0);
  gb::app::Options options;
  options.headless = true;
  options.passes = passes;
  const KeyScript script = usual_mix(passes);
  for (auto _ : state) {
    const int status = exit_code(gb::app::run_headless(options, script, gb::app::RunFiles{}).status);
    if (status != 0) state.SkipWithError("the run did not end with status 0");
  }
  state.counters["passes_per_second"] =
      benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(headless_passes)->Arg(50'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
