// SPDX-License-Identifier: GPL-2.0-or-later
// The cost of one step of the number model, on the kind of operands the game
// works with: Singles added, multiplied, compared and stored back.
#include <benchmark/benchmark.h>

#include <array>

#include "console/extended.h"
#include "console/rounding.h"

namespace gb::console {
namespace {

const std::array<Single, 8> operands = {Single(0.2f), Single(1.8f), Single(145), Single(-2),
                                        Single(3.14f), Single(0.3f), Single(250), Single(0.7055475f)};

template <typename Step>
void run(benchmark::State& state, Step step) {
  std::size_t i = 0;
  for (auto _ : state) {
    const Single a = operands[i & 7];
    const Single b = operands[(i + 3) & 7];
    benchmark::DoNotOptimize(step(a, b));
    ++i;
  }
}

void BM_AddAndStore(benchmark::State& state) { run(state, [](Single a, Single b) { return Single(a + b); }); }
void BM_MultiplyAndStore(benchmark::State& state) { run(state, [](Single a, Single b) { return Single(a * b); }); }
void BM_Divide(benchmark::State& state) { run(state, [](Single a, Single b) { return a / b; }); }
void BM_Compare(benchmark::State& state) { run(state, [](Single a, Single b) { return Extended(a) + 40 > b; }); }
void BM_RoundInt(benchmark::State& state) { run(state, [](Single a, Single b) { return round_int(a * b); }); }

BENCHMARK(BM_AddAndStore);
BENCHMARK(BM_MultiplyAndStore);
BENCHMARK(BM_Divide);
BENCHMARK(BM_Compare);
BENCHMARK(BM_RoundInt);

}  // namespace
}  // namespace gb::console
