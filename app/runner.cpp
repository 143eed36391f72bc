// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/runner.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/headless_display.h"
#include "host/headless/png_writer.h"
#include "host/headless/rendered_speaker.h"
#include "host/headless/stdio_terminal.h"
#include "host/virtual_clock.h"
#include "host/stop_signals.h"

namespace gb::app {

namespace {

constexpr int bad_input = 2;
constexpr int failed_output = 1;

std::string system_reason(const std::string& path) { return path + ": " + std::strerror(errno); }

// Output files are made only after everything read has been checked, and
// taken back when a later one cannot be made, so a failed start leaves none.
class OutputFiles {
 public:
  explicit OutputFiles(const Options& options) : options_(options) {
    files_.write_page = &host::write_page_png;
  }
  ~OutputFiles() { close_all(); }

  // The reason on standard error and false when one cannot be made.
  bool open() {
    if (!check_screenshot_dir()) return false;
    if (!open_file(options_.trace, files_.trace) || !open_file(options_.record, files_.record) ||
        !open_wav() || !make_frames_dir()) {
      close_all();
      remove_created();
      return false;
    }
    return true;
  }
  const RunFiles& files() const { return files_; }

  // Nothing was played: the files made for the run are taken back.
  void discard() {
    close_all();
    remove_created();
  }

  // False when written data did not reach its file; the reason is on standard error.
  bool close_all() {
    const bool trace_ok = close(files_.trace, options_.trace);
    const bool record_ok = close(files_.record, options_.record);
    return trace_ok && record_ok;
  }

 private:
  bool open_file(const std::string& path, std::FILE*& file) {
    if (path.empty()) return true;
    if (path == "-") {
      // The error report goes straight to the same descriptor: lines must
      // not wait in a buffer behind it.
      std::setvbuf(stdout, nullptr, _IOLBF, 0);
      file = stdout;
      return true;
    }
    file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return report(system_reason(path));
    created_.push_back(path);
    return true;
  }

  bool open_wav() {
    if (options_.wav.empty()) return true;
    try {
      wav_.emplace(options_.wav);
    } catch (const std::runtime_error& e) {
      return report(e.what());
    }
    created_.push_back(options_.wav);
    files_.wav = &*wav_;
    return true;
  }

  bool make_frames_dir() {
    if (options_.frames.empty()) return true;
    std::error_code error;
    std::filesystem::create_directories(options_.frames, error);
    if (!error && std::filesystem::is_directory(options_.frames, error)) return true;
    return report(options_.frames + ": " + (error ? error.message() : "not a directory"));
  }

  // The screenshot is written at the end; a directory that is not there is
  // found now, before a long run is lost to it.
  bool check_screenshot_dir() {
    if (options_.screenshot.empty()) return true;
    const std::filesystem::path parent = std::filesystem::path(options_.screenshot).parent_path();
    std::error_code error;
    if (parent.empty() || std::filesystem::is_directory(parent, error)) return true;
    return report(options_.screenshot + ": no directory " + parent.string());
  }

  static bool close(std::FILE*& file, const std::string& path) {
    if (file == nullptr) return true;
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    const bool ok = file == stdout ? flushed : std::fclose(file) == 0 && flushed;
    file = nullptr;
    return ok || report(path + ": write error");
  }

  void remove_created() {
    for (const std::string& path : created_) std::remove(path.c_str());
  }

  static bool report(const std::string& reason) {
    std::cerr << "gravelbouncer: " << reason << '\n';
    return false;
  }

  const Options& options_;
  std::optional<host::WavFile> wav_;
  RunFiles files_;
  std::vector<std::string> created_;
};

}  // namespace

RunResult run_headless(const Options& options, const KeyScript& script, const RunFiles& files) {
  const host::StopSignals stop_signals;
  host::StdioTerminal terminal;
  console::Runtime runtime(terminal, false);
  host::VirtualClock clock(options.clock, options.fps);
  for (const float seed : script.seeds) clock.add_seed(seed);
  HeadlessDisplay display(clock);
  ports::KeyBuffer buffer;
  if (files.wav == nullptr) {
    host::SilentSpeaker speaker;
    return {play_game(runtime, {display, buffer, buffer, clock, speaker, clock}, options, script,
                      files),
            true};
  }
  host::SpeakerVoice voice(host::WavFile::sample_rate, options.volume, options.speaker);
  host::RenderedSpeaker speaker(clock, voice, *files.wav);
  const int status = play_game(runtime, {display, buffer, buffer, clock, speaker, clock}, options,
                               script, files);
  speaker.render_to_now();
  return {speaker.ok() ? status : sound_not_saved(files.wav->error(), status), true};
}

int sound_not_saved(const std::string& reason, int status) {
  std::cerr << "gravelbouncer: " << reason << '\n';
  return status == 0 ? failed_output : status;
}

int run_program(int argc, const char* const* argv) {
  CommandLine command_line = parse_command_line(argc, argv, settings_path());
  if (!command_line.options) return command_line.exit_status;
  Options options = *command_line.options;
  KeyScript script;
  try {
    if (!options.keys.empty()) script = load_key_script(options.keys);
  } catch (const ScriptError& e) {
    std::cerr << "gravelbouncer: " << e.what() << '\n';
    return bad_input;
  }
  if (options.headless && !options.passes) {
    if (!script.end) {
      std::cerr << "gravelbouncer: --passes is required with --headless, unless the key script "
                   "ends with 'end N'\n";
      return bad_input;
    }
    options.passes = script.end;
  }
  OutputFiles outputs(options);
  if (!outputs.open()) return bad_input;
  const RunResult result = options.headless ? run_headless(options, script, outputs.files())
                                             : run_window(options, script, outputs.files(),
                                                          command_line.settings ? &*command_line.settings : nullptr);
  // A host that could not start played nothing: its outputs would be empty.
  if (!result.host_started) {
    outputs.discard();
    return result.status;
  }
  const bool closed = outputs.close_all();
  return closed || result.status != 0 ? result.status : failed_output;
}

}  // namespace gb::app
