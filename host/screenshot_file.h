// SPDX-License-Identifier: GPL-2.0-or-later
// PrintScreen's picture of the visible page: a PNG in the user's pictures
// folder, named by the local time, never half-written and never over
// another file.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "console/ports/display.h"

namespace gb::host {

// The pictures folder: XDG_PICTURES_DIR from user-dirs.dirs (in
// $XDG_CONFIG_HOME, else ~/.config), else ~/Pictures, else the current
// folder; only a folder that exists counts.  Either variable may be null.
std::filesystem::path pictures_folder(const char* home, const char* xdg_config_home);

// "gravelbouncer-YYYYMMDD-HHMMSS.png", or "...-N.png" for the Nth (N >= 2)
// picture of the same second.
std::string screenshot_name(const std::tm& local_time, int nth);

// 1600 by 1200, each page pixel 5 by 6 (the 4:3 monitor), or 1600 by 1000
// with square pixels.  The picture is written to a hidden temporary file in
// the folder and renamed to the first free name.  Returns the path; throws
// std::runtime_error naming the folder or file and the reason, leaving no
// file behind.
std::filesystem::path save_screenshot(ports::PagePixels page, bool square_pixels,
                                      const std::filesystem::path& folder,
                                      const std::tm& local_time);

}  // namespace gb::host
