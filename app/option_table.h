// SPDX-License-Identifier: GPL-2.0-or-later
// Every option of the program, said once: the command line, the settings
// file and --help are made from this table, and a test holds the manual page
// and the README to it.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/options.h"

namespace gb::app {

enum class OptionKind {
  flag,          // given or not; in the settings file true or false
  whole_number,  // decimal digits within [low, high]
  fraction,      // a decimal number within [low, high]
  choice,        // one of the names in `choices`
  path,          // a file or folder name; "-" where the help says so
  time_of_day,   // HH:MM:SS.cc
  information,   // prints and ends: --help, --version
};

// Which runs take an option: a headless run refuses a window's, and the
// window one that needs the virtual clock.
enum class OptionUse { any_run, window, headless, information };

// The member of Options that an option sets; none for --help and --version.
using OptionField =
    std::variant<std::monostate, bool Options::*, int Options::*, float Options::*,
                 std::string Options::*, std::optional<std::int64_t> Options::*,
                 ports::TimeOfDay Options::*, host::SpeakerModel Options::*, host::Scaling Options::*>;

struct OptionSpec {
  std::string_view name;   // without "--"; also its key in the settings file
  OptionKind kind;
  OptionUse use;
  std::string_view value;  // what the help calls the value ("N", "FILE"); empty for a flag
  OptionField field;
  std::int64_t low = 0;    // the range of a number
  std::int64_t high = 0;
  std::string_view choices;       // a choice's names, joined by '|'
  std::string_view default_text;  // what a run without the option does; empty: nothing
  std::string_view help;
  bool setting = false;  // the settings file may hold it
};

inline constexpr std::int64_t most_passes = std::numeric_limits<std::int64_t>::max();

inline constexpr OptionSpec option_table[] = {
    // The window's.
    {"scale", OptionKind::whole_number, OptionUse::window, "N", &Options::scale, 1, 32, "",
     "the largest that fits the screen", "Whole-number window scale", true},
    {"square-pixels", OptionKind::flag, OptionUse::window, "", &Options::square_pixels, 0, 0, "", "",
     "Square pixels instead of the 4:3 picture of the monitor", true},
    {"fullscreen", OptionKind::flag, OptionUse::window, "", &Options::fullscreen, 0, 0, "", "",
     "Start in fullscreen (Alt+Enter toggles)", true},
    {"scaling", OptionKind::choice, OptionUse::window, "sharp|nearest", &Options::scaling, 0, 0,
     "sharp|nearest", "sharp",
     "sharp: whole numbers, then smoothed to the window; nearest: nearest neighbour", true},
    {"mute", OptionKind::flag, OptionUse::window, "", &Options::mute, 0, 0, "", "",
     "Play sound silently (the audio device still paces it)", true},
    {"no-sound", OptionKind::flag, OptionUse::window, "", &Options::no_sound, 0, 0, "", "",
     "No audio device: a real-time tick drives the sound", true},
    {"stats", OptionKind::flag, OptionUse::window, "", &Options::stats, 0, 0, "", "",
     "Print frame statistics, and the video driver and renderer that drew them, on standard error at exit", false},
    {"verbose", OptionKind::flag, OptionUse::window, "", &Options::verbose, 0, 0, "", "",
     "Let SDL's and the ALSA sound library's messages through to standard error", false},
    // Both kinds of run.
    {"keys", OptionKind::path, OptionUse::any_run, "FILE", &Options::keys, 0, 0, "", "",
     "Key script to play ('-' reads standard input)", false},
    {"record", OptionKind::path, OptionUse::any_run, "FILE", &Options::record, 0, 0, "", "",
     "Write a key script of the game being played", false},
    {"passes", OptionKind::whole_number, OptionUse::any_run, "N", &Options::passes, 1, most_passes,
     "", "",
     "Stop after N passes of the frame loop (with --headless: required unless the key script "
     "ends with 'end N'; given, it decides)",
     false},
    {"fps", OptionKind::whole_number, OptionUse::any_run, "R", &Options::fps, 1, 1000, "", "60",
     "Shown passes per second", false},
    {"trace", OptionKind::path, OptionUse::any_run, "FILE", &Options::trace, 0, 0, "", "",
     "Write the trace as JSON Lines ('-' is standard output)", false},
    {"frames", OptionKind::path, OptionUse::any_run, "DIR", &Options::frames, 0, 0, "", "",
     "Write the visible page after every shown pass as DIR/NNNNNN.png; a DIR that already "
     "holds such frame files is refused, never emptied",
     false},
    {"screenshot", OptionKind::path, OptionUse::any_run, "FILE", &Options::screenshot, 0, 0, "", "",
     "Write the visible page as a PNG at the end", false},
    // The sound's level and speaker shape the WAV file of a headless run too.
    {"volume", OptionKind::fraction, OptionUse::any_run, "V", &Options::volume, 0, 1, "", "0.25",
     "Speaker volume, as the peak level of the loudest note", true},
    {"speaker", OptionKind::choice, OptionUse::any_run, "pc|clean", &Options::speaker, 0, 0,
     "pc|clean", "pc", "pc: the small speaker of a PC case; clean: the bare square wave", true},
    {"wav", OptionKind::path, OptionUse::any_run, "FILE", &Options::wav, 0, 0, "", "",
     "Write what the speaker plays as a 48 kHz 16-bit mono WAV file (headless: on the virtual "
     "clock)",
     false},
    // Headless runs'.
    {"headless", OptionKind::flag, OptionUse::headless, "", &Options::headless, 0, 0, "", "",
     "No window, no audio device, virtual time", false},
    {"clock", OptionKind::time_of_day, OptionUse::headless, "HH:MM:SS.cc", &Options::clock, 0, 0,
     "", "12:00:00.00", "Time of day at the start of the virtual clock", false},
    {"frames-list", OptionKind::path, OptionUse::headless, "FILE", &Options::frames_list, 0, 0, "",
     "",
     "With --frames: write an ffconcat list of the frames, each with the virtual time it stays "
     "on screen, to assemble a video in step with --wav",
     false},
    // What the program says about itself.
    {"help", OptionKind::information, OptionUse::information, "", {}, 0, 0, "", "",
     "Print the options, the controls and the settings file, and end", false},
    {"version", OptionKind::information, OptionUse::information, "", {}, 0, 0, "", "",
     "Print the version and end", false},
};

// The entry of an option by its long name without "--"; none when there is no such option.
const OptionSpec* find_option(std::string_view name);

// What --help says of an option: its help, then its range and default from the table.
std::string option_help(const OptionSpec& option);

// The settings file's keys in the table's order, joined as a sentence
// ("a, b and c") or a list ("a, b, c").
std::string setting_keys(std::string_view last_separator);

}  // namespace gb::app
