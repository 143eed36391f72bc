// SPDX-License-Identifier: GPL-2.0-or-later
// The runs of the program: the command line checked, the hosts chosen, the
// console services created once, and the game run inside the process service.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "app/frames.h"
#include "app/key_script.h"
#include "app/options.h"
#include "app/outputs.h"
#include "app/recorder.h"
#include "app/trace.h"
#include "console/console.h"
#include "console/process.h"
#include "game/loop.h"
#include "console/ports/display.h"
#include "console/ports/keys.h"
#include "console/ports/sound.h"
#include "console/ports/time.h"
#include "host/wav_file.h"

namespace gb::app {

// The platform a run plays on.
struct Hosts {
  ports::Display& display;
  ports::KeyBuffer& buffer;  // where key events wait, scripted or live
  ports::KeySource& keys;    // what the keyboard service takes them from
  ports::TickSource& ticks;
  ports::Speaker& speaker;
  ports::TimeSource& time;
};

// Everything a run does around the game: scripted keys into the buffer, the
// pass limit, the trace, the frames, the screenshot and the recording.
class RunObserver final : public game::PassObserver, public console::Events {
 public:
  RunObserver(const Options& options, const KeyScript& script, const RunFiles& files,
              const console::Screen& screen, Hosts hosts);

  // What the keyboard service polls: through the recorder when there is one.
  ports::KeySource& key_source();

  void pass_begins(std::int64_t index) override;
  bool pass_ended(const game::PassReport& report) override;
  void seed_read(console::Single value) override;
  void sound_queued(const console::SoundEntry& entry) override;

  // At the start of shutdown: nothing later is part of the game played.
  void end_recording();
  // The visible page as the run leaves it, before the display goes back.
  void write_screenshot();
  // The exit status of the run, given the process's: a frame or screenshot
  // that could not be written is reported on standard error and makes it 1.
  int finish(int status);

 private:
  void fail(std::string reason);
  // Throws OutputFailure once the trace, the recording or a headless run's WAV
  // file could not be written.
  void end_on_failed_output() const;

  const Options& options_;
  const console::Screen& screen_;
  KeyFeeder feeder_;
  std::optional<TraceWriter> trace_;
  std::optional<Recorder> recorder_;
  std::optional<FrameWriter> frames_;
  const host::WavFile* wav_;
  ports::KeySource& keys_;
  std::string failure_;
};

// Creates the console services on the hosts, registers their shutdown steps
// and runs the game in the runtime; returns the exit status.
int play_game(console::Runtime& runtime, Hosts hosts, const Options& options,
              const KeyScript& script, const RunFiles& files);

// How a run ended: its exit status, and whether its host started at all.
struct RunResult {
  int status;
  bool host_started;
};

// A run whose sound did not all reach its WAV file failed: the reason on
// standard error, and the exit status 1 unless it failed already.
int sound_not_saved(const std::string& reason, int status);

RunResult run_headless(const Options& options, const KeyScript& script, const RunFiles& files);
// settings, when there is one, takes what the player changed in the window.
RunResult run_window(const Options& options, const KeyScript& script, const RunFiles& files,
                     SettingsFile* settings);

// The whole program: the command line, the key script, the output files and
// the run; returns the exit status.
int run_program(int argc, const char* const* argv);
// Ends the process with the status of run_program.
[[noreturn]] void exit_program(int status);

}  // namespace gb::app
