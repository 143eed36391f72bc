// SPDX-License-Identifier: GPL-2.0-or-later
// The settings file: the player's window and sound choices, kept between
// window runs as lines 'key = value' whose keys are the long option names.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gb::app {

// $XDG_CONFIG_HOME/gravelbouncer/settings.ini, or ~/.config/... when that is
// not set (or not an absolute path); empty when there is no home either.  On
// Windows %APPDATA%\gravelbouncer\settings.ini.
std::string settings_path();

// A file that is there but cannot be read; what() names it and the reason.
struct SettingsUnreadable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SettingsFile {
 public:
  // Reads the file's lines; a file that is not there has none.  Throws
  // SettingsUnreadable.
  explicit SettingsFile(std::string path);

  const std::string& path() const { return path_; }
  const std::vector<std::string>& lines() const { return lines_; }

  // The first line with this key gets the value, or a new line at the end;
  // the other lines, comments among them, stay as they are.
  void set(std::string_view key, std::string_view value);
  bool changed() const { return changed_; }

  // Sets the keys that set() changed in the file as it is now, which the
  // player may have edited while the game ran, keeping every other line.  A
  // new file is written beside the old one, through any symbolic links to
  // the file they end at, and renamed over it, so that a crash leaves the
  // old file or the new one, never half of one.  False, with the reason on
  // standard error, when that fails.
  bool write() const;

 private:
  std::string path_;
  std::vector<std::string> lines_;
  std::vector<std::pair<std::string, std::string>> changes_;  // in the order set
  bool changed_ = false;
};

}  // namespace gb::app
