// SPDX-License-Identifier: GPL-2.0-or-later
// The run in a window: SDL video and keyboard, the audio device's ticks and
// the local time of day.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/runner.h"
#include "game/icon.h"
#include "host/sdl/audio.h"
#include "host/local_clock.h"
#include "host/report.h"
#include "host/sdl/quiet_libraries.h"
#include "host/sdl/window.h"

namespace gb::app {

namespace {

// The size window systems show best in a title bar and a task switcher.
constexpr int window_icon_size = 64;

// The seed lines of a played key script come before the local clock, so that
// a recorded game replays in the window as it was recorded.
class SeededTime final : public ports::TimeSource {
 public:
  SeededTime(const std::vector<float>& seeds, ports::TimeSource& clock)
      : seeds_(seeds), clock_(clock) {}
  ports::TimeOfDay time_of_day() override { return clock_.time_of_day(); }
  std::optional<float> next_seed() override {
    if (next_ == seeds_.size()) return std::nullopt;
    return seeds_[next_++];
  }

 private:
  const std::vector<float>& seeds_;
  ports::TimeSource& clock_;
  std::size_t next_ = 0;
};

host::WindowOptions window_options(const Options& options) {
  host::WindowOptions window;
  window.scale = options.scale;
  window.square_pixels = options.square_pixels;
  window.fullscreen = options.fullscreen;
  window.fps = options.fps;
  window.stats = options.stats;
  window.scaling = options.scaling;
  return window;
}

// What the player changed in the window goes back into their settings:
// fullscreen as Alt+Enter left it, and the window's size as a scale.
void keep_window_settings(const host::WindowEnd& end, const Options& options,
                          SettingsFile& settings) {
  if (end.fullscreen != options.fullscreen) settings.set("fullscreen", end.fullscreen ? "true" : "false");
  if (end.scale) settings.set("scale", std::to_string(*end.scale));
  if (settings.changed()) settings.write();
}

host::AudioOptions audio_options(const Options& options, host::WavFile* wav) {
  host::AudioOptions audio;
  audio.volume = options.volume;
  audio.mute = options.mute;
  audio.sound_off = options.no_sound;
  audio.speaker = options.speaker;
  audio.wav = wav;
  return audio;
}

}  // namespace

RunResult run_window(const Options& options, const KeyScript& script, OutputFiles& outputs,
                     SettingsFile* settings) {
  console::KeyBuffer buffer;
  std::optional<host::Window> window;
  const std::vector<std::uint8_t> icon = game::icon_pixels(window_icon_size);
  try {
    // The first call into SDL2, which loads it: a missing library ends the
    // run as a window that could not open does.
    if (!options.verbose) host::quiet_library_messages();
    host::WindowOptions shown = window_options(options);
    shown.icon = icon;
    shown.icon_size = window_icon_size;
    shown.app_id = GB_APP_ID;
    window.emplace(shown, buffer);
  } catch (const std::runtime_error& e) {
    return host_not_started(e.what());
  }
  if (!options.keys.empty()) window->set_live_keys(false);
  if (!outputs.begin()) return outputs_not_begun();
  const RunFiles& files = outputs.files();
  host::AudioOutput audio(audio_options(options, files.wav));
  // Said now, not only at the end of a long game.
  if (files.wav != nullptr && !audio.has_device())
    host::report(options.wav + ": no audio device plays the sound, so the file gets none");
  audio.set_wait_check(window->wait_check());
  host::LocalClock local_clock;
  SeededTime time(script.seeds, local_clock);
  console::Runtime runtime(window->terminal(), true);
  const console::ExitStatus status =
      play_game(runtime,
                {.display = *window,
                 .buffer = buffer,
                 .ticks = audio.ticks(),
                 .speaker = audio.speaker(),
                 .time = time},
                options, script, files);
  if (options.stats) window->print_stats();
  if (settings != nullptr) keep_window_settings(window->end_state(), options, *settings);
  const bool played = audio.has_device();
  std::string unsaved = audio.close();
  if (files.wav != nullptr && !played) unsaved = options.wav + ": no audio device played the sound";
  return {unsaved.empty() ? status : sound_not_saved(unsaved, status), true};
}

void exit_program(console::ExitStatus status) {
  if (host::AudioOutput::left_a_device()) {
    // The run's own files are closed; only the standard streams are left.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exit_code(status));
  }
  std::exit(exit_code(status));
}

}  // namespace gb::app
