// SPDX-License-Identifier: GPL-2.0-or-later
// The command line: what a run is asked to do, checked before anything starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/settings.h"
#include "console/exit_status.h"
#include "console/ports/time.h"
#include "host/scaling.h"
#include "host/speaker_response.h"

namespace gb::app {

struct Options {
  bool headless = false;
  std::optional<std::int64_t> passes;  // stop after this many passes
  std::string keys;                    // key script; "-" is standard input; empty: none
  ports::TimeOfDay clock{12, 0, 0, 0};  // start of the virtual clock
  int fps = 60;                        // shown passes per second
  std::string trace;                   // "-" is standard output; empty: none
  std::string frames;                  // directory of one PNG per shown pass; empty: none
  std::string frames_list;             // ffconcat list of the frames, timed; empty: none
  std::string screenshot;              // PNG of the visible page at the end; empty: none
  std::string record;                  // key script of the game played; empty: none
  std::string wav;                     // what the speaker plays, as a WAV file; empty: none
  // Window only.
  int scale = 0;  // 0: fit the screen
  bool square_pixels = false;
  bool fullscreen = false;
  bool stats = false;
  host::Scaling scaling = host::Scaling::automatic;
  float volume = 0.25f;
  bool mute = false;
  bool no_sound = false;
  host::SpeakerModel speaker = host::SpeakerModel::pc;
  bool verbose = false;  // SDL's and ALSA's own messages on standard error

  bool operator==(const Options&) const = default;
};

// Either the options of a run, or the exit status of a command line that ends
// at once: 0 after --help and --version (printed on standard output), 2 after
// a bad one (the reason on standard error).
struct CommandLine {
  std::optional<Options> options;
  console::ExitStatus exit_status = console::ExitStatus::ok;
  // The settings file of a window run, to be written back at its end; none
  // when the file could not be used (the reason is on standard error, the
  // options are the command line's alone, and the file stays as it is).
  std::optional<SettingsFile> settings;
};

// A window run also takes the settings in the file at settings_path, where
// the command line leaves an option unset; an empty path reads none.
CommandLine parse_command_line(int argc, const char* const* argv,
                               const std::string& settings_path = "");

// "HH:MM:SS.cc", two digits each; nothing when the text is not a time of day.
std::optional<ports::TimeOfDay> parse_time_of_day(const std::string& text);

}  // namespace gb::app
