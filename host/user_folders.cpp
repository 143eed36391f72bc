// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/user_folders.h"

#include <cstdlib>

#include "host/screenshot_file.h"

namespace gb::host {

namespace {

// Finds the user's folders from environment variables, which are read again on each call.
std::string absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  // Unset, empty and relative values all count as none, so the caller moves on to its next choice.
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

}  // namespace

const char* const settings_file_words =
    "$XDG_CONFIG_HOME/gravelbouncer/settings.ini\n"
    "(~/.config/gravelbouncer/settings.ini when XDG_CONFIG_HOME is not set)";

std::string settings_home() {
  const std::string config = absolute_variable("XDG_CONFIG_HOME");
  if (!config.empty()) return config;
  const std::string home = absolute_variable("HOME");
  // HOME=/home/u gives /home/u/.config; without a usable HOME the result stays empty.
  return home.empty() ? std::string() : home + "/.config";
}

std::filesystem::path user_pictures_folder() {
  return pictures_folder(std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME"));
}

}  // namespace gb::host
