// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/runner.h"

#include <unistd.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "host/headless/headless_display.h"
#include "app/outputs.h"
#include "host/png_writer.h"
#include "host/headless/rendered_speaker.h"
#include "host/process_start.h"
#include "host/report.h"
#include "host/stdio_terminal.h"
#include "host/virtual_clock.h"
#include "host/stop_signals.h"

namespace gb::app {

namespace {

using console::ExitStatus;

// The virtual clock is a headless run's ticks, time of day and frame times;
// the keys it plays are those the script puts in the buffer.
Hosts headless_hosts(ports::Display& display, console::KeyBuffer& buffer, host::VirtualClock& clock,
                     ports::Speaker& speaker) {
  return {.display = display,
          .buffer = buffer,
          .ticks = clock,
          .speaker = speaker,
          .time = clock,
          .virtual_clock = &clock};
}

}  // namespace

RunResult run_headless(const Options& options, const KeyScript& script, const RunFiles& given) {
  ProgressLine progress(options.passes.value_or(0), STDERR_FILENO);
  RunFiles files = given;
  files.progress = &progress;
  host::StdioTerminal terminal;
  console::Runtime runtime(terminal, false);
  host::VirtualClock clock(options.clock, options.fps);
  for (const float seed : script.seeds) clock.add_seed(seed);
  console::KeyBuffer buffer;
  if (files.wav == nullptr) {
    host::HeadlessDisplay display(clock);
    host::SilentSpeaker speaker;
    return {play_game(runtime, headless_hosts(display, buffer, clock, speaker), options, script, files),
            true};
  }
  host::SpeakerVoice voice(host::WavFile::sample_rate, options.volume, options.speaker);
  host::RenderedSpeaker speaker(clock, voice, *files.wav);
  host::HeadlessDisplay display(clock, &speaker);
  const ExitStatus status =
      play_game(runtime, headless_hosts(display, buffer, clock, speaker), options, script, files);
  speaker.render_to_now();
  // A file that failed during the run has ended it already, with its reason.
  return {speaker.ok() || status != ExitStatus::ok ? status : sound_not_saved(files.wav->error(), status), true};
}

RunResult outputs_not_begun() { return {ExitStatus::bad_input, false}; }

RunResult host_not_started(const std::string& reason) {
  host::StdioTerminal terminal;
  const ExitStatus status =
      console::Runtime(terminal, false).startup_failure(console::ErrorCode::initialization_failed);
  host::report(reason);
  return {status, false};
}

ExitStatus sound_not_saved(const std::string& reason, ExitStatus status) {
  host::report(reason);
  return worse(status, ExitStatus::failed);
}

ExitStatus run_program(int argc, const char* const* argv) {
  // First of all, before anything is opened.
  const host::StandardStreams streams = host::open_standard_streams();
  host::take_file_size_limit_as_error();
  CommandLine command_line = parse_command_line(argc, argv, settings_path());
  if (!command_line.options) return command_line.exit_status;
  Options options = *command_line.options;
  KeyScript script;
  try {
    if (!options.keys.empty()) script = load_key_script(options.keys);
  } catch (const ScriptError& e) {
    host::report(e.what());
    return ExitStatus::bad_input;
  }
  if (options.headless && !options.passes) {
    if (!script.end) {
      host::report("--passes is required with --headless, unless the key script ends with 'end N'");
      return ExitStatus::bad_input;
    }
    options.passes = script.end;
  }
  if (!standard_streams_given(options, streams)) return ExitStatus::bad_input;
  // Set up before any output is made: without a descriptor to spare, the run
  // fails here and leaves every file as it was.
  std::optional<host::StopSignals> stop_signals;
  try {
    stop_signals.emplace();
  } catch (const std::runtime_error& e) {
    return host_not_started(e.what()).status;
  }
  OutputFiles outputs(options);
  if (!outputs.open()) return outputs.short_of_resources() ? ExitStatus::failed : ExitStatus::bad_input;
  // Headless, nothing that can fail is left to set up.
  if (options.headless && !outputs.begin()) return ExitStatus::bad_input;
  const RunResult result = options.headless ? run_headless(options, script, outputs.files())
                                             : run_window(options, script, outputs,
                                                          command_line.settings ? &*command_line.settings : nullptr);
  // A host that could not start played nothing: its outputs would be empty.
  if (!result.host_started) {
    outputs.discard();
    return result.status;
  }
  const bool closed = outputs.close_all();
  return closed ? result.status : worse(result.status, ExitStatus::failed);
}

}  // namespace gb::app
