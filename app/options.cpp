// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/input_text.h"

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

// Every number option is read as decimal digits, whatever CLI11 would take
// (octal after a 0, hexadecimal after 0x): the text is checked and rewritten
// as the plain decimal of its value before CLI11 converts it.
CLI::Validator whole_number(std::int64_t low, std::int64_t high) {
  const std::string range = std::to_string(low) + ".." + std::to_string(high);
  return CLI::Validator(
      [low, high, range](std::string& text) -> std::string {
        const WholeNumber number = parse_whole_number(text, low, high);
        switch (number.fault) {
          case WholeNumber::Fault::not_a_number:
            return quote_safely(text) + " is not a whole decimal number";
          case WholeNumber::Fault::out_of_range:
            return quote_safely(text) + " is not in range " + range;
          case WholeNumber::Fault::none:
            break;
        }
        text = std::to_string(number.value);
        return {};
      },
      range, "whole number");
}

// A decimal fraction within 0..1: no NaN, infinity or hexadecimal form.
std::string check_volume(const std::string& text) {
  if (!is_decimal_number(text)) return quote_safely(text) + " is not a decimal number";
  const double value = std::strtod(text.c_str(), nullptr);
  if (!(value >= 0.0 && value <= 1.0)) return quote_safely(text) + " is not in range 0..1";
  return {};
}

std::string check_time_of_day(const std::string& text) {
  if (parse_time_of_day(text)) return {};
  return "expected a time of day HH:MM:SS.cc (00:00:00.00 to 23:59:59.99), got '" + text + "'";
}

void add_run_options(CLI::App& app, Options& options) {
  app.add_flag("--headless", options.headless, "No window, no audio device, virtual time");
  app.add_option("--passes", options.passes,
                 "Stop after N passes of the frame loop (with --headless: required unless the "
                 "key script ends with 'end N'; given, it decides)")
      ->type_name("N")
      ->transform(whole_number(1, std::numeric_limits<std::int64_t>::max()));
  app.add_option("--keys", options.keys, "Key script to play ('-' reads standard input)")
      ->type_name("FILE");
  app.add_option("--fps", options.fps, "Shown passes per second (1..1000, default 60)")
      ->type_name("R")
      ->transform(whole_number(1, 1000));
  app.add_option("--trace", options.trace, "Write the trace as JSON Lines ('-' is standard output)")
      ->type_name("FILE");
  app.add_option("--frames", options.frames,
                 "Write the visible page after every shown pass as DIR/NNNNNN.png; a DIR that "
                 "already holds such frame files is refused, never emptied")
      ->type_name("DIR");
  app.add_option("--screenshot", options.screenshot, "Write the visible page as a PNG at the end")
      ->type_name("FILE");
  app.add_option("--record", options.record, "Write a key script of the game being played")
      ->type_name("FILE");
  // The sound's level and speaker shape the WAV file of a headless run too.
  app.add_option("--volume", options.volume, "Speaker volume (0..1, default 0.25)")
      ->type_name("V")
      ->check(CLI::Validator(check_volume, "0..1", "volume"));
  app.add_option_function<std::string>(
         "--speaker",
         [&options](const std::string& name) {
           options.speaker = name == "clean" ? host::SpeakerModel::clean : host::SpeakerModel::pc;
         },
         "pc: the small speaker of a PC case (default); clean: the bare square wave")
      ->type_name("pc|clean")
      ->check(CLI::IsMember({"pc", "clean"}).description(""));
  app.add_option("--wav", options.wav,
                 "Write what the speaker plays as a 48 kHz 16-bit mono WAV file (headless: on the "
                 "virtual clock)")
      ->type_name("FILE");
}

// The options that the settings file may hold, under their long names; every
// other option belongs to the command line alone.
constexpr const char* settings[] = {
    "--scale", "--square-pixels", "--fullscreen", "--volume", "--speaker", "--mute", "--no-sound",
    "--scaling",
};

// The options that only a window has; the names of those given.
std::vector<CLI::Option*> add_window_options(CLI::App& app, Options& options) {
  return {
      app.add_option("--scale", options.scale, "Whole-number window scale (default: fit the screen)")
          ->type_name("N")
          ->transform(whole_number(1, 32)),
      app.add_flag("--square-pixels", options.square_pixels,
                   "Square pixels instead of the 4:3 picture of the monitor"),
      app.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen (Alt+Enter toggles)"),
      app.add_flag("--stats", options.stats, "Print frame statistics on standard error at exit"),
      app.add_option("--scaling", options.scaling,
                     "sharp: whole numbers, then smoothed to the window; nearest: nearest "
                     "neighbour (default: sharp)")
          ->type_name("sharp|nearest")
          ->check(CLI::IsMember({"sharp", "nearest"})),
      app.add_flag("--mute", options.mute, "Play sound silently (the audio device still paces it)"),
      app.add_flag("--no-sound", options.no_sound, "No audio device: a real-time tick drives the sound"),
      app.add_flag("--verbose", options.verbose,
                   "Let SDL's and the ALSA sound library's messages through to standard error"),
  };
}

// A headless run has no window: its options are a mistake there, not ignored.
void check_mode(const Options& options, const std::vector<CLI::Option*>& window_only,
                const CLI::Option* clock) {
  if (options.headless) {
    for (const CLI::Option* option : window_only)
      if (option->count() > 0)
        throw CLI::ValidationError(option->get_name(), "is a window option, not one of --headless");
  } else if (clock->count() > 0) {
    throw CLI::ValidationError("--clock", "sets the virtual clock and needs --headless");
  } else if (!options.wav.empty() && options.no_sound) {
    throw CLI::ValidationError("--wav", "saves what the audio device plays, and --no-sound has none");
  }
}

constexpr const char* controls = R"(
Controls: the arrow keys move the paddle.  Esc opens the menu, and Esc again
goes back to the game: the only pause there is.  Enter chooses; any key closes
the help and about pages.  Alt+Enter switches fullscreen; closing the window
quits.  PrintScreen saves a picture of the screen in the pictures folder.  A
gamepad plays too: the D-pad or the left stick are the arrows, A or Start is
Enter, B or Back is Esc.  A lost ball freezes the game for about two seconds
while its falling tone plays, and a game over goes back to the menu without a
message, as in the original game.
)";

constexpr const char* settings_help = R"(
Settings: a window run reads $XDG_CONFIG_HOME/gravelbouncer/settings.ini
(~/.config/gravelbouncer/settings.ini when XDG_CONFIG_HOME is not set): lines
'key = value', such as 'scale = 2' or 'fullscreen = true', with the keys
)";

constexpr const char* settings_help_end = R"(.
An option on the command line overrides the file for that run.  Fullscreen as
Alt+Enter left it and the window's size are saved there when the game ends.
Headless runs neither read nor write it.
)";

constexpr const char* scripts_help = R"(
Key scripts: one 'PASS KEY [KEY ...]' or 'seed VALUE' per line, and at most one
'end N' after every PASS line (the passes a recording played); blank lines and
lines starting with '#' are ignored.  KEY is left, right, up, down, esc, enter,
char:N, scan:N or raw:C:S (decimal or 0x hexadecimal).  A line holds at most
4096 bytes.  Number options take decimal digits only.

Every output is checked before the first pass: one file given for two of
--keys, --trace, --record and --screenshot is refused.  A write that fails
(a full disk) ends the run at once with status 1; the trace and the
recording keep whole lines, and a PNG is written whole or not at all.

Exit status: 0 after QUIT or the last of --passes, 1 after a run-time error
or a failed write, 2 after a bad command line, key script or output.)";

// The keys of the settings file, as a list for a person to read.
std::string setting_keys(const CLI::App& app) {
  std::string keys;
  for (const CLI::Option* option : app.get_options()) {
    if (!option->get_configurable()) continue;
    keys += (keys.empty() ? "" : ", ") + option->get_name().substr(2);
  }
  return keys;
}

// The help's text after the options; it lists the keys of the settings file.
std::string footer(const CLI::App& app) {
  return std::string(controls) + settings_help + setting_keys(app) + settings_help_end + scripts_help;
}

// Every option of the program, bound to one Options.
struct Parser {
  Parser() {
    app.get_help_ptr()->configurable(false);
    app.option_defaults()->configurable(false);
    app.allow_config_extras(CLI::config_extras_mode::error);
    app.set_version_flag("--version", "gravelbouncer " GB_VERSION);
    add_run_options(app, options);
    clock_option =
        app.add_option("--clock", clock, "Time of day at the start of the virtual clock (12:00:00.00)")
            ->type_name("HH:MM:SS.cc")
            ->check(CLI::Validator(check_time_of_day, "", "time of day"));
    window_only = add_window_options(app, options);
    for (const char* name : settings) app.get_option(name)->configurable(true);
    app.footer(footer(app));
  }

  void parse(int argc, const char* const* argv) {
    app.parse(argc, argv);
    check_mode(options, window_only, clock_option);
  }

  Options result() const {
    Options with_clock = options;
    if (clock_option->count() > 0) with_clock.clock = *parse_time_of_day(clock);
    return with_clock;
  }

  Options options;
  std::string clock;
  CLI::App app{"GRAVELBOUNCER: keep the ball bouncing and break all the stones.", "gravelbouncer"};
  CLI::Option* clock_option = nullptr;
  std::vector<CLI::Option*> window_only;
};

struct BadSettingsLine : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Why CLI11 could not take a line, in the words of a file without sections
// whose keys are the settings.  CLI11's own words name an unknown key as if
// the file were INI with sections, and name a section by its inner marker.
std::string line_fault(const CLI::App& app, const std::string& line, const CLI::ParseError& e) {
  std::istringstream in(line);
  const std::vector<CLI::ConfigItem> items = CLI::ConfigINI().from_config(in);
  if (items.empty()) return show_safely(e.what());
  const CLI::ConfigItem& item = items.front();
  if (!item.parents.empty()) return "the settings file has no sections; each line is 'key = value'";
  const CLI::Option* option = app.get_option_no_throw("--" + item.name);
  if (option == nullptr || !option->get_configurable())
    return "unknown setting " + quote_safely(item.name) + "; the settings are " + setting_keys(app);
  return show_safely(e.what());
}

// Each line of the file fills only the options that the command line left
// unset, as CLI11 reads a configuration file; the first line it cannot take
// is named by its number.
void add_settings(Parser& parser, const SettingsFile& file) {
  std::size_t number = 0;
  for (const std::string& line : file.lines()) {
    ++number;
    std::istringstream in(line);
    try {
      parser.app.parse_from_stream(in);
    } catch (const CLI::ParseError& e) {
      throw BadSettingsLine(file.path() + ":" + std::to_string(number) + ": " +
                            line_fault(parser.app, line, e));
    }
  }
}

void settings_not_used(const char* reason) {
  std::cerr << "gravelbouncer: " << reason << "; starting with the default settings\n";
}

}  // namespace

std::optional<ports::TimeOfDay> parse_time_of_day(const std::string& text) {
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return std::nullopt;
  ports::TimeOfDay t;
  if (!two_digits(text, 0, 23, t.hours) || !two_digits(text, 3, 59, t.minutes) ||
      !two_digits(text, 6, 59, t.seconds) || !two_digits(text, 9, 99, t.hundredths))
    return std::nullopt;
  return t;
}

CommandLine parse_command_line(int argc, const char* const* argv, const std::string& settings_path) {
  Parser command_line;
  try {
    command_line.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return {std::nullopt, command_line.app.exit(e, std::cout, std::cerr), std::nullopt};
    // CLI11's words name the values given, which may hold escape sequences.
    std::cerr << show_safely(e.what()) << "\nRun with --help for more information.\n";
    return {std::nullopt, bad_command_line, std::nullopt};
  }
  CommandLine result{command_line.result(), 0, std::nullopt};
  // A headless run must not depend on the machine it runs on.
  if (command_line.options.headless || settings_path.empty()) return result;
  try {
    SettingsFile file(settings_path);
    Parser with_settings;
    with_settings.parse(argc, argv);  // as above, so it cannot fail
    add_settings(with_settings, file);
    result.options = with_settings.result();
    result.settings.emplace(std::move(file));
  } catch (const SettingsUnreadable& e) {
    settings_not_used(e.what());
  } catch (const BadSettingsLine& e) {
    settings_not_used(e.what());
  }
  return result;
}

}  // namespace gb::app
