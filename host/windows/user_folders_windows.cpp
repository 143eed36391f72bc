// SPDX-License-Identifier: GPL-2.0-or-later
// The user's folders on Windows are known folders, asked of the shell: they
// move with the user's profile, and their names are in the user's language.
#include <windows.h>
#include <shlobj.h>

#include "host/user_folders.h"
#include "host/windows/wide_path.h"

namespace gb::host {

namespace {

std::string known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) folder = utf8_path(path);
  CoTaskMemFree(path);
  return folder;
}

}  // namespace

const char* const settings_file_words = "%APPDATA%\\gravelbouncer\\settings.ini";

std::string settings_home() { return known_folder(FOLDERID_RoamingAppData); }

std::filesystem::path user_pictures_folder() {
  const std::string pictures = known_folder(FOLDERID_Pictures);
  std::error_code error;
  if (!pictures.empty() && std::filesystem::is_directory(wide_path(pictures), error))
    return std::filesystem::path(wide_path(pictures));
  return ".";
}

}  // namespace gb::host
