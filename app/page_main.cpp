// SPDX-License-Identifier: GPL-2.0-or-later
// The entry point of the web page: play with the page's canvas, keys and
// sound, recording the game; or, given a key script, replay it on the
// virtual clock as fast as the page can, or watch it at real speed with
// sound.  A trace is kept only when the address asks for it.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "app/input_text.h"
#include "app/play.h"
#include "host/local_clock.h"
#include "host/report.h"
#include "host/seed_list.h"
#include "host/virtual_clock.h"
#include "host/web/memory_file.h"
#include "host/web/page_display.h"
#include "host/web/page_input.h"
#include "host/web/page_sound.h"

namespace gb::app {

namespace {

using console::ExitStatus;

// A pass's trace line is under 1 KB: this holds some 90,000 passes, and an
// endless replay asked for its trace ends there, as on a full disk.
constexpr std::size_t max_trace_bytes = std::size_t{64} << 20;
// A key press is recorded in under 20 bytes: hours of play.
constexpr std::size_t max_recording_bytes = std::size_t{16} << 20;
// A key script that sends no byte for this long is not coming.
constexpr double download_stall_ms = 10000;

enum class Mode { play, replay, watch };

// What the page was asked for, read from its address before the program ran.
struct PageRequest {
  Mode mode = Mode::play;
  std::string keys_url;
  std::string passes;
  bool trace = false;
};

// gbPage.request's numbers for each part of the address, and the reason
// that the download of the key script failed.
enum RequestPart { download_failure = -1, keys_part = 0, passes_part = 1, trace_part = 2, watch_part = 3 };

// The part of the address, or (what = -1) why the download failed, as text
// of the program's own; 0 where there is none.
EM_JS(char*, page_request_text, (int what), {
  const text = what < 0 ? gbReplay.failure : gbPage.request(what);
  if (text === null) return 0;
  const length = lengthBytesUTF8(text) + 1;
  const copy = _malloc(length);
  stringToUTF8(text, copy, length);
  return copy;
});

// The key script's bytes as they came, in memory of the program's own (0
// when the download failed).
EM_ASYNC_JS(char*, page_download, (const char* url, double limit, double stall_ms,
                                   std::size_t* length), {
  const bytes = await gbReplay.download(UTF8ToString(url), limit, stall_ms);
  if (bytes === null) return 0;
  const copy = _malloc(Math.max(bytes.length, 1));
  HEAPU8.set(bytes, copy);
  HEAPU32[length >> 2] = bytes.length;
  return copy;
});

// What window.gravelbouncerTrace() and "Save recording" read: the text as
// far as it has been written.
EM_JS(void, page_offer_trace, (const char* data, const std::size_t* size), {
  gbReplay.offerTrace(data, size);
});
EM_JS(void, page_offer_recording, (const char* data, const std::size_t* size,
                                   const std::int64_t* passes), {
  gbReplay.offerRecording(data, size, passes);
});

EM_JS(void, page_ended, (int status, int mode), { gbPage.ended(status, mode); });

EM_JS(void, page_refused, (const char* reason), { gbPage.refused(UTF8ToString(reason)); });

std::optional<std::string> request_part(RequestPart part) {
  char* text = page_request_text(part);
  if (text == nullptr) return std::nullopt;
  std::string copy(text);
  std::free(text);
  return copy;
}

// A switch in the address: absent or 0 is off, 1 is on.
std::optional<bool> request_switch(RequestPart part) {
  const std::optional<std::string> text = request_part(part);
  if (!text || *text == "0") return false;
  if (*text == "1") return true;
  return std::nullopt;
}

// A whole decimal number of passes, 1 or more; nothing otherwise.
std::optional<std::int64_t> parse_passes(const std::string& text) {
  const WholeNumber passes = parse_whole_number(text, 1, std::numeric_limits<std::int64_t>::max());
  if (passes.fault != WholeNumber::Fault::none) return std::nullopt;
  return passes.value;
}

// Thrown where the page cannot do what its address asks.
struct Refusal {
  std::string reason;
};

PageRequest read_request() {
  PageRequest request;
  const std::optional<std::string> keys = request_part(keys_part);
  const std::optional<std::string> passes = request_part(passes_part);
  const std::optional<bool> trace = request_switch(trace_part);
  const std::optional<bool> watch = request_switch(watch_part);
  if (!trace) throw Refusal{"trace= is 1 (keep the trace) or 0"};
  if (!watch) throw Refusal{"watch= is 1 (play the key script at real speed) or 0"};
  request.trace = *trace;
  if (!keys) {
    if (passes) throw Refusal{"passes=N needs keys=URL, the key script to replay"};
    if (*watch) throw Refusal{"watch=1 needs keys=URL, the key script to watch"};
    return request;
  }
  if (keys->empty()) throw Refusal{"keys= names no key script: give keys=URL"};
  request.mode = *watch ? Mode::watch : Mode::replay;
  request.keys_url = *keys;
  request.passes = passes.value_or("");
  return request;
}

// The key script at the request's address, read as the native runner reads
// a file: the same bytes give the same script or the same refusal.
KeyScript download_key_script(const PageRequest& request) {
  std::size_t length = 0;
  char* bytes = page_download(request.keys_url.c_str(), static_cast<double>(max_key_script_bytes),
                              download_stall_ms, &length);
  if (bytes == nullptr) throw Refusal{request.keys_url + ": " + request_part(download_failure).value_or("")};
  try {
    KeyScript script = parse_key_script(std::string_view(bytes, length), request.keys_url);
    std::free(bytes);
    return script;
  } catch (const ScriptError& e) {
    std::free(bytes);
    throw Refusal{e.what()};
  }
}

// As on the command line: a recording's 'end N' stands in for passes=N.
std::int64_t replay_passes(const PageRequest& request, const KeyScript& script) {
  if (request.passes.empty()) {
    if (!script.end) throw Refusal{"passes=N is needed, unless the key script ends with 'end N'"};
    return *script.end;
  }
  const std::optional<std::int64_t> passes = parse_passes(request.passes);
  if (!passes)
    throw Refusal{"passes=" + quote_safely(request.passes) + ": not a number of passes (1 or more)"};
  return *passes;
}

// The page reads the trace and the recording when the program has ended
// too: they stay as long as the page, as the program never leaves the
// page's runtime (nothing runs at its exit).
std::optional<host::MemoryFile> trace_text;
std::optional<host::MemoryFile> recording_text;
std::int64_t recorded_passes = 0;

// The trace in the program's memory, when the address asks for it.
std::FILE* page_trace(bool kept) {
  if (!kept) return nullptr;
  trace_text.emplace(max_trace_bytes);
  page_offer_trace(trace_text->data(), trace_text->size_address());
  return trace_text->file();
}

// Live play and watching a recording: the canvas at the display's pace and
// the browser's sound.  Live play listens to the page's keys and records
// them; watching takes the recording's keys and timer readings instead.
ExitStatus play_in_real_time(const PageRequest& request, const KeyScript& script) {
  Options options;
  const bool live = request.mode == Mode::play;
  if (!live) options.passes = replay_passes(request, script);
  options.trace = "trace";
  options.record = "recording";
  console::KeyBuffer buffer;
  std::optional<host::PageKeys> keys;
  if (live) keys.emplace(buffer);
  host::PageTerminal terminal(keys ? &*keys : nullptr);
  host::PageDisplay display(options.fps);
  host::PageSound sound(host::page_speaker_choice());
  host::LocalClock local_time;
  host::SeededClock time(local_time, script.seeds);
  RunFiles files;
  files.trace = page_trace(request.trace);
  if (live) {
    recording_text.emplace(max_recording_bytes);
    files.record = recording_text->file();
    files.passes_begun = &recorded_passes;
    page_offer_recording(recording_text->data(), recording_text->size_address(), &recorded_passes);
  }
  console::Runtime runtime(terminal, live);
  return play_game(runtime,
                   {.display = display,
                    .buffer = buffer,
                    .ticks = sound.ticks(),
                    .speaker = sound.speaker(),
                    .time = time},
                   options, script, files);
}

// The replay on the virtual clock, as fast as the page runs it; the last
// visible page stays on the canvas.
ExitStatus replay(const PageRequest& request, const KeyScript& script) {
  Options options;
  options.headless = true;
  options.passes = replay_passes(request, script);
  options.trace = "trace";
  RunFiles files;
  files.trace = page_trace(request.trace);
  host::VirtualClock clock(options.clock, options.fps);
  for (const float seed : script.seeds) clock.add_seed(seed);
  host::SilentSpeaker speaker;
  host::ReplayDisplay display(clock);
  console::KeyBuffer buffer;
  host::PageTerminal terminal(nullptr);
  console::Runtime runtime(terminal, false);
  return play_game(
      runtime,
      {.display = display, .buffer = buffer, .ticks = clock, .speaker = speaker, .time = clock},
      options, script, files);
}

ExitStatus run(const PageRequest& request) {
  const KeyScript script = request.mode == Mode::play ? KeyScript{} : download_key_script(request);
  if (request.mode == Mode::replay) return replay(request, script);
  return play_in_real_time(request, script);
}

}  // namespace

}  // namespace gb::app

int main() {
  using namespace gb::app;
  PageRequest request;
  ExitStatus status = ExitStatus::ok;
  try {
    request = read_request();
    status = run(request);
  } catch (const Refusal& refusal) {
    page_refused(gb::host::printable(refusal.reason).c_str());
    status = ExitStatus::bad_input;
  }
  page_ended(exit_code(status), static_cast<int>(request.mode));
  return exit_code(status);
}
