// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <iostream>
#include <limits>
#include <vector>

#ifndef GB_VERSION
#error "GB_VERSION must name the project version"
#endif

namespace gb::app {

namespace {

constexpr int bad_command_line = 2;

bool two_digits(const std::string& text, std::size_t at, int limit, int& value) {
  if (!std::isdigit(static_cast<unsigned char>(text[at])) ||
      !std::isdigit(static_cast<unsigned char>(text[at + 1])))
    return false;
  value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  return value <= limit;
}

std::string check_time_of_day(const std::string& text) {
  if (parse_time_of_day(text)) return {};
  return "expected a time of day HH:MM:SS.cc (00:00:00.00 to 23:59:59.99), got '" + text + "'";
}

void add_run_options(CLI::App& app, Options& options) {
  app.add_flag("--headless", options.headless, "No window, no audio device, virtual time");
  app.add_option("--passes", options.passes,
                 "Stop after N passes of the frame loop (required with --headless)")
      ->type_name("N")
      ->check(CLI::Range(std::int64_t{1}, std::numeric_limits<std::int64_t>::max()));
  app.add_option("--keys", options.keys, "Key script to play ('-' reads standard input)")
      ->type_name("FILE");
  app.add_option("--fps", options.fps, "Shown passes per second (1..1000, default 60)")
      ->type_name("R")
      ->check(CLI::Range(1, 1000));
  app.add_option("--trace", options.trace, "Write the trace as JSON Lines ('-' is standard output)")
      ->type_name("FILE");
  app.add_option("--frames", options.frames,
                 "Write the visible page after every shown pass as DIR/NNNNNN.png")
      ->type_name("DIR");
  app.add_option("--screenshot", options.screenshot, "Write the visible page as a PNG at the end")
      ->type_name("FILE");
  app.add_option("--record", options.record, "Write a key script of the game being played")
      ->type_name("FILE");
}

// The options that only a window has; the names of those given.
std::vector<CLI::Option*> add_window_options(CLI::App& app, Options& options) {
  return {
      app.add_option("--scale", options.scale, "Whole-number window scale (default: fit the screen)")
          ->type_name("N")
          ->check(CLI::Range(1, 32)),
      app.add_flag("--square-pixels", options.square_pixels,
                   "Square pixels instead of the 4:3 picture of the monitor"),
      app.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen (Alt+Enter toggles)"),
      app.add_flag("--stats", options.stats, "Print frame statistics on standard error at exit"),
      app.add_option("--volume", options.volume, "Speaker volume (0..1, default 0.25)")
          ->type_name("V")
          ->check(CLI::Range(0.0f, 1.0f)),
      app.add_flag("--mute", options.mute, "Play sound silently (the audio device still paces it)"),
      app.add_flag("--no-sound", options.no_sound, "No audio device: a real-time tick drives the sound"),
  };
}

// A headless run has no window: its options are a mistake there, not ignored.
void check_mode(const Options& options, const std::vector<CLI::Option*>& window_only,
                const CLI::Option* clock) {
  if (options.headless) {
    if (!options.passes) throw CLI::RequiredError("--passes (with --headless)");
    for (const CLI::Option* option : window_only)
      if (option->count() > 0)
        throw CLI::ValidationError(option->get_name(), "is a window option, not one of --headless");
  } else if (clock->count() > 0) {
    throw CLI::ValidationError("--clock", "sets the virtual clock and needs --headless");
  }
}

constexpr const char* footer = R"(
Key scripts: one 'PASS KEY [KEY ...]' or 'seed VALUE' per line; blank lines and
lines starting with '#' are ignored.  KEY is left, right, up, down, esc, enter,
char:N, scan:N or raw:C:S (decimal or 0x hexadecimal).

Exit status: 0 after QUIT or the last of --passes, 1 after a run-time error,
2 after a bad command line or key script.)";

}  // namespace

std::optional<ports::TimeOfDay> parse_time_of_day(const std::string& text) {
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return std::nullopt;
  ports::TimeOfDay t;
  if (!two_digits(text, 0, 23, t.hours) || !two_digits(text, 3, 59, t.minutes) ||
      !two_digits(text, 6, 59, t.seconds) || !two_digits(text, 9, 99, t.hundredths))
    return std::nullopt;
  return t;
}

CommandLine parse_command_line(int argc, const char* const* argv) {
  Options options;
  CLI::App app{"GRAVELBOUNCER: keep the ball bouncing and break all the stones.", "gravelbouncer"};
  app.set_version_flag("--version", "gravelbouncer " GB_VERSION);
  app.footer(footer);
  add_run_options(app, options);
  std::string clock;
  CLI::Option* clock_option =
      app.add_option("--clock", clock, "Time of day at the start of the virtual clock (12:00:00.00)")
          ->type_name("HH:MM:SS.cc")
          ->check(CLI::Validator(check_time_of_day, "", "time of day"));
  const std::vector<CLI::Option*> window_only = add_window_options(app, options);
  try {
    app.parse(argc, argv);
    check_mode(options, window_only, clock_option);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e, std::cout, std::cerr);
    return {std::nullopt, status == 0 ? 0 : bad_command_line};
  }
  if (clock_option->count() > 0) options.clock = *parse_time_of_day(clock);
  return {options, 0};
}

}  // namespace gb::app
