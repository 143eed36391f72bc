// SPDX-License-Identifier: GPL-2.0-or-later
// The entry point of the web page: play with the page's canvas, keys and
// sound, or, given a key script, replay it on the virtual clock and leave
// its trace and its last visible page behind.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "app/input_text.h"
#include "app/play.h"
#include "host/report.h"
#include "host/local_clock.h"
#include "host/virtual_clock.h"
#include "host/web/page_display.h"
#include "host/web/page_input.h"
#include "host/web/page_sound.h"

namespace gb::app {

namespace {

using console::ExitStatus;
constexpr char trace_path[] = "/trace.jsonl";

// What the page was asked for, read from its address before the program ran.
struct PageRequest {
  bool replay = false;
  std::string keys_url;
  std::string key_script;
  std::string passes;
};

EM_JS(char*, page_request_text, (int what), {
  const text = gbPage.request(what);
  if (text === null) return 0;
  const length = lengthBytesUTF8(text) + 1;
  const copy = _malloc(length);
  stringToUTF8(text, copy, length);
  return copy;
});

// The trace as far as it has been written, for window.gravelbouncerTrace().
EM_JS(void, page_offer_trace, (const char* path), {
  const file = UTF8ToString(path);
  gbPage.traceText = function() {
    try { return FS.readFile(file, { encoding: "utf8" }); } catch (error) { return null; }
  };
});

EM_JS(void, page_ended, (int status, int replay), { gbPage.ended(status, replay !== 0); });

EM_JS(void, page_refused, (const char* reason), { gbPage.refused(UTF8ToString(reason)); });

// gbPage.request's numbers for each part of the request.
enum RequestPart { keys_url_part = 0, key_script_part = 1, passes_part = 2 };

std::optional<std::string> request_part(RequestPart part) {
  char* text = page_request_text(part);
  if (text == nullptr) return std::nullopt;
  std::string copy(text);
  std::free(text);
  return copy;
}

PageRequest read_request() {
  PageRequest request;
  if (const auto url = request_part(keys_url_part)) {
    request.replay = true;
    request.keys_url = *url;
    request.key_script = request_part(key_script_part).value_or("");
    request.passes = request_part(passes_part).value_or("");
  }
  return request;
}

// A whole decimal number of passes, 1 or more; nothing otherwise.
std::optional<std::int64_t> parse_passes(const std::string& text) {
  const WholeNumber passes = parse_whole_number(text, 1, std::numeric_limits<std::int64_t>::max());
  if (passes.fault != WholeNumber::Fault::none) return std::nullopt;
  return passes.value;
}

ExitStatus refuse(const std::string& reason) {
  page_refused(host::printable(reason).c_str());
  return ExitStatus::bad_input;
}

ExitStatus play_live() {
  Options options;
  console::KeyBuffer buffer;
  host::PageKeys keys(buffer);
  host::PageTerminal terminal(&keys);
  host::PageDisplay display(options.fps);
  host::PageSound sound(host::page_speaker_choice());
  host::LocalClock time;
  console::Runtime runtime(terminal, true);
  return play_game(runtime,
                   {.display = display,
                    .buffer = buffer,
                    .ticks = sound.ticks(),
                    .speaker = sound.speaker(),
                    .time = time},
                   options, KeyScript{}, RunFiles{});
}

ExitStatus replay(const PageRequest& request) {
  KeyScript script;
  try {
    script = parse_key_script(request.key_script, request.keys_url);
  } catch (const ScriptError& e) {
    return refuse(e.what());
  }
  Options options;
  options.headless = true;
  // As on the command line: a recording's 'end N' stands in for passes=N.
  options.passes = request.passes.empty() ? script.end : parse_passes(request.passes);
  if (!options.passes) {
    return refuse(request.passes.empty()
                      ? "passes=N is needed, unless the key script ends with 'end N'"
                      : "passes=" + quote_safely(request.passes) + ": not a number of passes (1 or more)");
  }
  RunFiles files;
  files.trace = std::fopen(trace_path, "w");
  page_offer_trace(trace_path);
  host::VirtualClock clock(options.clock, options.fps);
  for (const float seed : script.seeds) clock.add_seed(seed);
  host::SilentSpeaker speaker;
  host::ReplayDisplay display(clock);
  console::KeyBuffer buffer;
  host::PageTerminal terminal(nullptr);
  console::Runtime runtime(terminal, false);
  const ExitStatus status = play_game(
      runtime,
      {.display = display, .buffer = buffer, .ticks = clock, .speaker = speaker, .time = clock},
      options, script, files);
  std::fclose(files.trace);
  display.draw_last();
  return status;
}

}  // namespace

}  // namespace gb::app

int main() {
  const gb::app::PageRequest request = gb::app::read_request();
  const int status = exit_code(request.replay ? gb::app::replay(request) : gb::app::play_live());
  gb::app::page_ended(status, request.replay ? 1 : 0);
  return status;
}
