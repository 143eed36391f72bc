// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/input_text.h"
#include "app/option_table.h"
#include "host/report.h"
#include "host/user_folders.h"

#ifndef GB_VERSION
#error "GB_VERSION must name the project version"
#endif

namespace gb::app {

namespace {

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
      "", "whole number");
}

// A decimal fraction within [low, high]: no NaN, infinity or hexadecimal form.
CLI::Validator fraction(std::int64_t low, std::int64_t high) {
  const std::string range = std::to_string(low) + ".." + std::to_string(high);
  return CLI::Validator(
      [low, high, range](const std::string& text) -> std::string {
        if (!is_decimal_number(text)) return quote_safely(text) + " is not a decimal number";
        const double value = std::strtod(text.c_str(), nullptr);
        if (!(value >= static_cast<double>(low) && value <= static_cast<double>(high)))
          return quote_safely(text) + " is not in range " + range;
        return {};
      },
      "", "fraction");
}

std::string check_time_of_day(const std::string& text) {
  if (parse_time_of_day(text)) return {};
  return "expected a time of day HH:MM:SS.cc (00:00:00.00 to 23:59:59.99), got '" + text + "'";
}

std::vector<std::string> choice_names(std::string_view choices) {
  std::vector<std::string> names;
  for (std::size_t from = 0; from <= choices.size();) {
    const std::size_t bar = std::min(choices.find('|', from), choices.size());
    names.emplace_back(choices.substr(from, bar - from));
    from = bar + 1;
  }
  return names;
}

template <class Enum>
struct ChoiceName {
  std::string_view name;
  Enum value;
};

constexpr ChoiceName<host::SpeakerModel> choice_values[] = {
    {"pc", host::SpeakerModel::pc},
    {"clean", host::SpeakerModel::clean},
};
constexpr ChoiceName<host::Scaling> scaling_values[] = {
    {"sharp", host::Scaling::sharp},
    {"nearest", host::Scaling::nearest},
};

template <class Enum, std::size_t n>
void set_choice(Enum& field, const ChoiceName<Enum> (&values)[n], const std::string& name) {
  for (const ChoiceName<Enum>& value : values) {
    if (value.name != name) continue;
    field = value.value;
    return;
  }
  throw CLI::ValidationError(quote_safely(name) + " has no meaning here");
}

void set(host::SpeakerModel& field, const std::string& name) { set_choice(field, choice_values, name); }
void set(host::Scaling& field, const std::string& name) { set_choice(field, scaling_values, name); }
void set(ports::TimeOfDay& field, const std::string& text) { field = *parse_time_of_day(text); }

// Adds an option to CLI11, bound to its member of Options.
struct Binding {
  CLI::App& app;
  Options& options;
  std::string flag;
  std::string help;

  CLI::Option* operator()(std::monostate) const { return nullptr; }
  CLI::Option* operator()(bool Options::*field) const {
    return app.add_flag(flag, options.*field, help);
  }
  // The options that CLI11 reads in the text's own form.
  template <class Value>
  CLI::Option* operator()(Value Options::*field) const {
    if constexpr (std::is_same_v<Value, std::string> || std::is_same_v<Value, int> ||
                  std::is_same_v<Value, float> || std::is_same_v<Value, std::optional<std::int64_t>>) {
      return app.add_option(flag, options.*field, help);
    } else {
      Value& target = options.*field;
      return app.add_option_function<std::string>(
          flag, [&target](const std::string& text) { set(target, text); }, help);
    }
  }
};

// What an option's value must be, as its kind and range in the table say.
void add_check(CLI::Option& option, const OptionSpec& spec) {
  switch (spec.kind) {
    case OptionKind::whole_number:
      option.transform(whole_number(spec.low, spec.high));
      break;
    case OptionKind::fraction:
      option.check(fraction(spec.low, spec.high));
      break;
    case OptionKind::choice:
      option.check(CLI::IsMember(choice_names(spec.choices)).description(""));
      break;
    case OptionKind::time_of_day:
      option.check(CLI::Validator(check_time_of_day, "", "time of day"));
      break;
    case OptionKind::flag:
    case OptionKind::path:
    case OptionKind::information:
      break;
  }
}

// Every option of the table but --help and --version, which CLI11 makes itself.
void add_table_options(CLI::App& app, Options& options) {
  for (const OptionSpec& spec : option_table) {
    CLI::Option* option =
        std::visit(Binding{app, options, "--" + std::string(spec.name), option_help(spec)}, spec.field);
    if (option == nullptr) continue;
    if (!spec.value.empty()) option->type_name(std::string(spec.value));
    add_check(*option, spec);
    option->configurable(spec.setting);
  }
}

bool given(const CLI::App& app, OptionUse use) {
  for (const OptionSpec& spec : option_table)
    if (spec.use == use && app.count("--" + std::string(spec.name)) > 0) return true;
  return false;
}

// The first option of that use that was given; its name.
std::string first_given(const CLI::App& app, OptionUse use) {
  for (const OptionSpec& spec : option_table) {
    const std::string flag = "--" + std::string(spec.name);
    if (spec.use == use && spec.name != "headless" && app.count(flag) > 0) return flag;
  }
  return {};
}

// A headless run has no window, and a window run no virtual clock: such
// options are a mistake there, not ignored.
void check_mode(const CLI::App& app, const Options& options) {
  if (!options.frames_list.empty() && options.frames.empty())
    throw CLI::ValidationError("--frames-list", "lists the frames of --frames and needs it");
  if (options.headless) {
    if (given(app, OptionUse::window))
      throw CLI::ValidationError(first_given(app, OptionUse::window),
                                 "is a window option, not one of --headless");
  } else if (const std::string name = first_given(app, OptionUse::headless); !name.empty()) {
    throw CLI::ValidationError(name, "works on the virtual clock and needs --headless");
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

// The settings file's place is the platform's (host/user_folders).
constexpr const char* settings_help = R"(
Settings: a window run reads )";
constexpr const char* settings_help_keys = R"(: lines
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
--keys, --trace, --record, --screenshot, --wav and --frames-list is refused,
and so is one of them named as a frame in the --frames folder.  A write that
fails (a full disk) ends the run at once with status 1; the trace, the
recording and the frames list keep whole lines, and a PNG is written whole or
not at all.

Exit status: 0 after QUIT or the last of --passes, 1 after a run-time error
or a failed write, 2 after a bad command line, key script or output, 255
after a low-level failure.)";

// The help's text after the options; it lists the keys of the settings file.
std::string footer() {
  return std::string(controls) + settings_help + host::settings_file_words + settings_help_keys +
         setting_keys(", ") + settings_help_end + scripts_help;
}

const OptionSpec& information(std::string_view name) { return *find_option(name); }

// Every option of the program, bound to one Options.
struct Parser {
  Parser() {
    app.set_help_flag("-h,--help", option_help(information("help")));
    app.get_help_ptr()->configurable(false);
    app.option_defaults()->configurable(false);
    app.allow_config_extras(CLI::config_extras_mode::error);
    app.set_version_flag("--version", "gravelbouncer " GB_VERSION, option_help(information("version")));
    add_table_options(app, options);
    app.footer(footer());
  }

  void parse(int argc, const char* const* argv) {
    app.parse(argc, argv);
    check_mode(app, options);
  }

  Options options;
  CLI::App app{"GRAVELBOUNCER: keep the ball bouncing and break all the stones.", "gravelbouncer"};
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
  if (items.empty()) return shorten(e.what(), message_limit);
  const CLI::ConfigItem& item = items.front();
  if (!item.parents.empty()) return "the settings file has no sections; each line is 'key = value'";
  const CLI::Option* option = app.get_option_no_throw("--" + item.name);
  if (option == nullptr || !option->get_configurable())
    return "unknown setting " + quote_safely(item.name) + "; the settings are " + setting_keys(", ");
  return shorten(e.what(), message_limit);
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
  host::report(std::string(reason) + "; starting with the default settings");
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
    if (e.get_exit_code() == 0) {  // --help or --version
      command_line.app.exit(e, std::cout, std::cerr);
      return {std::nullopt, console::ExitStatus::ok, std::nullopt};
    }
    // CLI11's words name the values given, which may hold escape sequences.
    std::cerr << host::printable(shorten(e.what(), message_limit)) << "\nRun with --help for more information.\n";
    return {std::nullopt, console::ExitStatus::bad_input, std::nullopt};
  }
  CommandLine result{command_line.options, console::ExitStatus::ok, std::nullopt};
  // A headless run must not depend on the machine it runs on.
  if (command_line.options.headless || settings_path.empty()) return result;
  try {
    SettingsFile file(settings_path);
    Parser with_settings;
    with_settings.parse(argc, argv);  // as above, so it cannot fail
    add_settings(with_settings, file);
    result.options = with_settings.options;
    result.settings.emplace(std::move(file));
  } catch (const SettingsUnreadable& e) {
    settings_not_used(e.what());
  } catch (const BadSettingsLine& e) {
    settings_not_used(e.what());
  }
  return result;
}

}  // namespace gb::app
