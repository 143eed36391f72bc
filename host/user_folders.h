// SPDX-License-Identifier: GPL-2.0-or-later
// The user's own folders, as the platform names them.
#pragma once

#include <filesystem>
#include <string>

namespace gb::host {

// Where programs keep the user's settings: $XDG_CONFIG_HOME, else
// ~/.config (absolute paths only); on Windows the roaming application data
// folder, %APPDATA%.  Empty where there is none.
std::string settings_home();
// The settings file as --help names it to the user of this platform.
extern const char* const settings_file_words;

// Where PrintScreen's pictures go: pictures_folder() of the environment; on
// Windows the user's Pictures known folder.  The current folder where there
// is none.
std::filesystem::path user_pictures_folder();

}  // namespace gb::host
