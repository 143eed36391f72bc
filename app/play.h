// SPDX-License-Identifier: GPL-2.0-or-later
// One game played on a set of hosts, with everything a run does around it:
// scripted keys, the pass limit, the trace, the frames and the recording.
// Every host's runner shares it, the page's too.
#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "app/frame_list.h"
#include "app/frames.h"
#include "app/key_script.h"
#include "app/line_output.h"
#include "app/options.h"
#include "app/progress_line.h"
#include "app/recorder.h"
#include "app/trace.h"
#include "console/console.h"
#include "console/process.h"
#include "game/loop.h"
#include "console/ports/display.h"
#include "console/key_buffer.h"
#include "console/ports/speaker.h"
#include "console/ports/time.h"
#include "host/wav_file.h"

namespace gb::app {

// The output files of a run, opened only once its input has been checked.
struct RunFiles {
  std::FILE* trace = nullptr;
  std::FILE* record = nullptr;
  std::FILE* frames_list = nullptr;
  host::WavFile* wav = nullptr;
  // Writes the frames and the screenshot; a host without picture files has none.
  PageWriter write_page = nullptr;
  // Where a page reads how many passes have begun, so that a recording saved
  // while the game goes on can end with them; none elsewhere.
  std::int64_t* passes_begun = nullptr;
  // How far a headless run has come, on a terminal; none elsewhere.
  ProgressLine* progress = nullptr;
};

// The platform a run plays on.
struct Hosts {
  ports::Display& display;
  console::KeyBuffer& buffer;  // where key events wait, scripted or live
  ports::TickSource& ticks;
  ports::Speaker& speaker;
  ports::TimeSource& time;
  // A headless run's clock, which times the frames list; none elsewhere.
  const host::VirtualClock* virtual_clock = nullptr;
};

// Everything a run does around the game: scripted keys into the buffer, the
// pass limit, the trace, the frames, the screenshot and the recording.
class RunObserver final : public game::PassObserver, public console::Events {
 public:
  RunObserver(const Options& options, const KeyScript& script, const RunFiles& files,
              const console::Screen& screen, Hosts hosts);

  void pass_begins(std::int64_t index) override;
  bool pass_ended(const game::PassReport& report) override;
  void seed_read(console::Single value) override;
  void sound_queued(const console::SoundEntry& entry) override;
  // The game may stand still here for a while: the trace is written out in
  // a run on the wall clock.
  void sound_wait() override;

  // Writes out the lines the trace holds back (before the error report and
  // at the start of shutdown).
  void flush_trace();
  // At the start of shutdown: nothing later is part of the game played, so
  // the recording ends and the progress line goes.
  void game_ended();
  // The visible page as the run leaves it, before the display goes back.
  void write_screenshot();
  // The exit status of the run, given the process's, once the frames list
  // has its last entry: a frame, the list or the screenshot that could not
  // be written is reported on standard error and makes it 1.
  console::ExitStatus finish(console::ExitStatus status);

 private:
  void fail(std::string reason);
  // In a run on the wall clock, the trace is written out at least this often.
  void flush_trace_on_time();
  // Throws OutputFailure once the trace, the recording, the frames list or a
  // headless run's WAV file could not be written, and ports::QuitRequest once
  // a stop signal ended a write that waited for its reader.
  void end_on_failed_output() const;

  const Options& options_;
  const console::Screen& screen_;
  KeyFeeder feeder_;
  std::optional<TraceWriter> trace_;
  std::optional<Recorder> recorder_;
  std::optional<FrameWriter> frames_;
  std::optional<FrameList> frames_list_;
  const host::WavFile* wav_;
  PageWriter write_page_;
  std::int64_t* passes_begun_;
  ProgressLine* progress_;
  std::string failure_;
  // A run on the wall clock (a window) flushes its trace every 100 ms and at
  // every sound wait; a headless one only when the block is full and at the end.
  bool on_wall_clock_;
  std::chrono::steady_clock::time_point trace_flushed_at_{};
};

// Creates the console services on the hosts, registers their shutdown steps
// and runs the game in the runtime; returns the exit status.
console::ExitStatus play_game(console::Runtime& runtime, Hosts hosts, const Options& options,
              const KeyScript& script, const RunFiles& files);

}  // namespace gb::app
