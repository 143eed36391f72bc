// SPDX-License-Identifier: GPL-2.0-or-later
// Paths are UTF-8 inside the program and UTF-16 at the Windows API, so that a
// user or folder name in any script works.
#pragma once

#include <string>
#include <string_view>

namespace gb::host {

std::wstring wide_path(std::string_view utf8);
std::string utf8_path(std::wstring_view wide);

}  // namespace gb::host
