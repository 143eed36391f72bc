// SPDX-License-Identifier: GPL-2.0-or-later
// The cost of the speaker voice: one second of device audio per iteration.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "console/music.h"
#include "host/sdl/audio.h"
#include "host/sample_ticks.h"
#include "host/speaker_voice.h"

namespace {

constexpr int rate = 48000;
constexpr int block = gb::host::AudioOutput::requested_frames;

void render_second(gb::host::SampleTicks& ticks, gb::host::SpeakerVoice& voice,
                   std::vector<float>& out) {
  for (int at = 0; at < rate; at += block) ticks.render(voice, out.data() + at, std::min(block, rate - at));
}

// One steady wave: the bounce note (677), the sweep's lowest tone (11931),
// the highest note (150) and the silent wave of rests and gaps (18); on the
// bare wave (0) and through the pc speaker (1).
void render_wave(benchmark::State& state) {
  const auto model = state.range(1) == 0 ? gb::host::SpeakerModel::clean : gb::host::SpeakerModel::pc;
  gb::host::SpeakerVoice voice{rate, 0.25f, model};
  gb::host::SampleTicks ticks{rate};
  voice.gate(true);
  voice.load_divisor(static_cast<std::uint16_t>(state.range(0)));
  std::vector<float> out(rate);
  for (auto _ : state) {
    render_second(ticks, voice, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["audio_seconds_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(render_wave)
    ->ArgsProduct({{677, 11931, 150, 18}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The player and the voice together: the field tune, then its silence.
void render_tune(benchmark::State& state) {
  gb::host::SpeakerVoice voice{rate, 0.25f};
  gb::host::SampleTicks ticks{rate};
  gb::console::Sound sound{ticks, voice};
  std::vector<float> out(rate);
  for (auto _ : state) {
    sound.play_music("mb l20 abbbcccc");
    render_second(ticks, voice, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(render_tune)->Unit(benchmark::kMicrosecond);

// What the default audio device gives for the buffer that is asked for.
void report_device_buffer() {
  const gb::host::AudioOutput audio{gb::host::AudioOptions{}};
  if (audio.has_device()) {
    std::printf("audio device (%s): %d frames at %d Hz (asked for %d)\n", SDL_GetCurrentAudioDriver(),
                audio.device_buffer_frames(), audio.sample_rate(),
                gb::host::AudioOutput::requested_frames);
  } else {
    std::printf("audio device: none\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  report_device_buffer();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
