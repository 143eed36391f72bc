// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/play.h"

#include <cstdio>
#include <memory>

#include "console/ports/quit.h"
#include "host/report.h"

namespace gb::app {

namespace {


// The console services of a run, created once; the pages are too large for
// the stack of a thread, so the whole set lives on the heap.
struct Services {
  Services(Hosts hosts, const Options& options, const KeyScript& script, const RunFiles& files)
      : screen(hosts.display),
        observer(options, script, files, screen, hosts),
        keyboard(hosts.buffer),
        sound(hosts.ticks, hosts.speaker, &observer),
        clock(hosts.time, &observer),
        console{screen, keyboard, sound, random, clock} {}

  console::Screen screen;
  RunObserver observer;
  console::Keyboard keyboard;
  console::Sound sound;
  console::Random random;
  console::Clock clock;
  console::Console console;
  game::GameState state{};
};

void register_shutdown_steps(console::Runtime& runtime, Services& services, Hosts hosts) {
  runtime.register_shutdown(console::ShutdownSlot::outputs_out,
                            [&services] { services.observer.flush_trace(); });
  runtime.register_shutdown(console::ShutdownSlot::sound_off, [&services] {
    services.observer.game_ended();
    services.sound.stop_player();
  });
  runtime.register_shutdown(console::ShutdownSlot::display_back, [&services] {
    services.observer.write_screenshot();
    services.screen.restore_text_mode();
  });
  // Keys typed from here on belong to nobody.
  runtime.register_shutdown(console::ShutdownSlot::input_back, [&buffer = hosts.buffer] {
    buffer.set_listener(nullptr);
    buffer.clear();
  });
}

// The name of an output in messages, as the command line gave it; a run
// handed its files without names (a test) calls it the trace.
std::string output_name(const std::string& path) { return path.empty() ? "trace" : path; }

}  // namespace

RunObserver::RunObserver(const Options& options, const KeyScript& script, const RunFiles& files,
                         const console::Screen& screen, Hosts hosts)
    : options_(options),
      screen_(screen),
      feeder_(script.keys, hosts.buffer),
      // A window's WAV file is written on a thread of its own, and what went
      // wrong is told when the device closes.
      wav_(options.headless ? files.wav : nullptr),
      write_page_(files.write_page),
      passes_begun_(files.passes_begun),
      progress_(files.progress),
      on_wall_clock_(!options.headless) {
  if (files.trace != nullptr) trace_.emplace(files.trace, output_name(options.trace));
  if (files.record != nullptr) {
    recorder_.emplace(files.record, output_name(options.record));
    hosts.buffer.set_listener(&*recorder_);
  }
  if (!options.frames.empty()) frames_.emplace(options.frames, files.write_page);
  if (files.frames_list != nullptr && hosts.virtual_clock != nullptr)
    frames_list_.emplace(files.frames_list, output_name(options.frames_list), options.frames_list,
                         options.frames, *hosts.virtual_clock);
}

void RunObserver::pass_begins(std::int64_t index) {
  end_on_failed_output();  // a key recorded while the last page was shown
  if (recorder_) recorder_->pass_begins(index);
  if (passes_begun_ != nullptr) *passes_begun_ = index + 1;
  feeder_.feed(index);
}

bool RunObserver::pass_ended(const game::PassReport& report) {
  if (trace_) trace_->pass_ended(report);
  if (progress_ != nullptr) progress_->pass_ended(report.index);
  if (on_wall_clock_) flush_trace_on_time();
  if (frames_ && report.end == game::PassEnd::shown) {
    try {
      frames_->write(report.index, screen_.visible_page().pixels);
    } catch (const std::runtime_error& e) {
      throw OutputFailure(e.what());
    }
    if (frames_list_) frames_list_->frame_shown(report.index);
  }
  end_on_failed_output();
  return !(options_.passes && report.index + 1 >= *options_.passes);
}

void RunObserver::seed_read(console::Single value) {
  if (trace_) trace_->seed_read(value);
  if (recorder_) recorder_->seed_read(value);
  end_on_failed_output();
}

void RunObserver::sound_queued(const console::SoundEntry& entry) {
  if (trace_) trace_->sound_queued(entry);
  end_on_failed_output();
}

// Headless, a sound wait passes on the virtual clock at once: only a run on
// the wall clock stands still there.
void RunObserver::sound_wait() {
  if (!on_wall_clock_) return;
  flush_trace();
  end_on_failed_output();
}

void RunObserver::flush_trace() {
  if (trace_) trace_->flush();
}

void RunObserver::flush_trace_on_time() {
  constexpr auto interval = std::chrono::milliseconds(100);
  const auto now = std::chrono::steady_clock::now();
  if (now - trace_flushed_at_ < interval) return;
  trace_flushed_at_ = now;
  flush_trace();
}

// Called from the game's own steps only, where unwinding to the runtime is
// an orderly end; a key recorded inside the window's event handling is
// reported at the next of them.
void RunObserver::end_on_failed_output() const {
  // A stop that came while an output waited for its reader ends the run here,
  // with what the outputs hold so far, as a stop at the page copy would.
  if ((trace_ && trace_->output().stopped()) || (recorder_ && recorder_->output().stopped()) ||
      (frames_list_ && frames_list_->output().stopped()))
    throw ports::QuitRequest{};
  if (trace_ && trace_->output().failed()) throw OutputFailure(trace_->output().failure());
  if (recorder_ && recorder_->output().failed()) throw OutputFailure(recorder_->output().failure());
  if (frames_list_ && frames_list_->output().failed())
    throw OutputFailure(frames_list_->output().failure());
  if (wav_ != nullptr && !wav_->error().empty()) throw OutputFailure(wav_->error());
}

void RunObserver::game_ended() {
  if (progress_ != nullptr) progress_->finish();
  if (recorder_) recorder_->end_recording();
}

void RunObserver::write_screenshot() {
  if (options_.screenshot.empty()) return;
  try {
    write_page_(options_.screenshot, screen_.visible_page().pixels);
  } catch (const std::runtime_error& e) {
    fail(e.what());
  }
}

void RunObserver::fail(std::string reason) {
  if (failure_.empty()) failure_ = std::move(reason);
}

console::ExitStatus RunObserver::finish(console::ExitStatus status) {
  if (trace_) {
    trace_->flush();
    if (trace_->output().failed()) fail(trace_->output().failure());
  }
  if (frames_list_) {
    frames_list_->run_ended();
    if (frames_list_->output().failed()) fail(frames_list_->output().failure());
  }
  if (failure_.empty()) return status;
  host::report(failure_);
  return worse(status, console::ExitStatus::failed);
}

console::ExitStatus play_game(console::Runtime& runtime, Hosts hosts, const Options& options,
              const KeyScript& script, const RunFiles& files) {
  const auto services = std::make_unique<Services>(hosts, options, script, files);
  register_shutdown_steps(runtime, *services, hosts);
  try {
    const console::ExitStatus status = runtime.start_runtime(
        [&s = *services] { game::start_program(s.state, s.console, &s.observer); });
    return services->observer.finish(status);
  } catch (const OutputFailure& e) {
    // The runtime has shut down in order (the progress line is gone); the
    // first failure is the reason.
    host::report(e.what());
    return console::ExitStatus::failed;
  }
}

}  // namespace gb::app
