// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/screenshot_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "host/png_writer.h"

namespace gb::host {

namespace {

namespace fs = std::filesystem;

constexpr int most_of_one_second = 999;

bool is_folder(const fs::path& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

// The quoted value of XDG_PICTURES_DIR: "$HOME/..." or an absolute path,
// with \" \\ and \$ as escapes; empty when the file does not set it.
fs::path configured_pictures(const fs::path& user_dirs, const fs::path& home) {
  std::ifstream file(user_dirs);
  constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(file, line);) {
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value;
    for (std::size_t i = key.size(); i < line.size() && line[i] != '"'; ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      value += line[i];
    }
    constexpr std::string_view home_prefix = "$HOME";
    if (value.compare(0, home_prefix.size(), home_prefix) == 0) {
      if (home.empty()) return {};
      return home / fs::path(value.substr(home_prefix.size())).relative_path();
    }
    return fs::path(value).is_absolute() ? fs::path(value) : fs::path();
  }
  return {};
}

[[noreturn]] void fail(const fs::path& path, const std::string& reason) {
  throw std::runtime_error(path.string() + ": " + reason);
}

// A hidden file beside the picture's name, so that a file browser never
// shows the picture half-written.
int open_temporary(const fs::path& folder, std::string& path) {
  path = (folder / ".gravelbouncer-XXXXXX.part").string();
  const int fd = ::mkostemps(path.data(), 5, O_CLOEXEC);
  if (fd < 0) fail(folder, std::strerror(errno));
  // The picture is the user's like any file they make, not private as a
  // temporary file starts.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  return fd;
}

void write_picture(int fd, const std::string& path, ports::PagePixels page, bool square_pixels) {
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    fail(path, std::strerror(error));
  }
  try {
    encode_page_png(file, page, {5, square_pixels ? 5 : 6});
  } catch (const std::runtime_error& e) {
    std::fclose(file);
    fail(path, e.what());
  }
  // On the disk before it has its name: a crash leaves the whole picture or
  // only the hidden temporary file.
  const bool flushed = std::fflush(file) == 0 && ::fsync(fd) == 0;
  const int flush_error = errno;
  const bool closed = std::fclose(file) == 0;
  if (!flushed) fail(path, std::strerror(flush_error));
  if (!closed) fail(path, std::strerror(errno));
}

// Gives the temporary file the name unless a file has it already.  File
// systems without an exclusive rename take a hard link instead.
bool give_name(const std::string& temporary, const fs::path& path) {
  const std::string name = path.string();
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) fail(name, std::strerror(errno));
  if (::link(temporary.c_str(), name.c_str()) != 0) {
    if (errno == EEXIST) return false;
    fail(name, std::strerror(errno));
  }
  ::unlink(temporary.c_str());
  return true;
}

}  // namespace

fs::path pictures_folder(const char* home, const char* xdg_config_home) {
  const fs::path home_folder = home != nullptr ? fs::path(home) : fs::path();
  const fs::path config = xdg_config_home != nullptr && *xdg_config_home != '\0'
                              ? fs::path(xdg_config_home)
                              : home_folder.empty() ? fs::path() : home_folder / ".config";
  if (!config.empty()) {
    const fs::path configured = configured_pictures(config / "user-dirs.dirs", home_folder);
    if (is_folder(configured)) return configured;
  }
  if (!home_folder.empty() && is_folder(home_folder / "Pictures")) return home_folder / "Pictures";
  return ".";
}

std::string screenshot_name(const std::tm& t, int nth) {
  char name[64];
  const int n = std::snprintf(name, sizeof name, "gravelbouncer-%04d%02d%02d-%02d%02d%02d",
                              t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                              t.tm_sec);
  if (nth > 1) std::snprintf(name + n, sizeof name - n, "-%d", nth);
  return std::string(name) + ".png";
}

fs::path save_screenshot(ports::PagePixels page, bool square_pixels, const fs::path& folder,
                         const std::tm& local_time) {
  std::string temporary;
  const int fd = open_temporary(folder, temporary);
  try {
    write_picture(fd, temporary, page, square_pixels);
    for (int nth = 1; nth <= most_of_one_second; ++nth) {
      const fs::path name = folder / screenshot_name(local_time, nth);
      if (give_name(temporary, name)) return name;
    }
    fail(folder, "every name of this second is taken");
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
}

}  // namespace gb::host
