// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/settings.h"

#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/replace_file.h"
#include "host/user_folders.h"
#include "host/write_whole.h"

namespace gb::app {

namespace {

// The key of a line as CLI11 reads it; empty for comments and blank lines.
std::string key_of(const std::string& line) {
  std::istringstream in(line);
  const std::vector<CLI::ConfigItem> items = CLI::ConfigINI().from_config(in);
  return items.size() == 1 ? items.front().name : std::string();
}

bool report(const std::string& reason) {
  std::fprintf(stderr, "gravelbouncer: %s\n", reason.c_str());
  return false;
}

}  // namespace

std::string settings_path() {
  const std::string config = host::settings_home();
  if (config.empty()) return {};
  return (std::filesystem::path(config) / "gravelbouncer" / "settings.ini").string();
}

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {
  std::error_code error;
  const auto status = std::filesystem::status(path_, error);
  if (status.type() == std::filesystem::file_type::not_found) return;
  if (error || !std::filesystem::is_regular_file(status)) {
    throw SettingsUnreadable(path_ + ": cannot be read (" +
                             (error ? error.message() : "not a regular file") + ")");
  }
  std::ifstream in(path_);
  if (!in) throw SettingsUnreadable(path_ + ": cannot be read (" + std::strerror(errno) + ")");
  for (std::string line; std::getline(in, line);) lines_.push_back(line);
  // An editor's byte order mark is not part of the first key.
  constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
  if (!lines_.empty() && lines_.front().starts_with(byte_order_mark))
    lines_.front().erase(0, byte_order_mark.size());
  if (in.bad()) throw SettingsUnreadable(path_ + ": cannot be read (read error)");
}

void SettingsFile::set(std::string_view key, std::string_view value) {
  const std::string line = std::string(key) + " = " + std::string(value);
  changed_ = true;
  for (std::string& existing : lines_) {
    if (key_of(existing) == key) {
      existing = line;
      return;
    }
  }
  lines_.push_back(line);
}

bool SettingsFile::write() const {
  const std::filesystem::path target(path_);
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  if (error) return report(target.parent_path().string() + ": " + error.message());
  std::string temporary = path_ + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return report(temporary + ": " + std::strerror(errno));
  // The new file keeps the old one's permissions; a first one gets the usual.
  struct stat old {};
  ::fchmod(fd, ::stat(path_.c_str(), &old) == 0 ? old.st_mode & 07777 : 0644);
  std::string text;
  for (const std::string& line : lines_) text += line + '\n';
  int reason = host::write_whole(fd, text);
  if (reason == 0 && ::fsync(fd) != 0) reason = errno;
  if (::close(fd) != 0 && reason == 0) reason = errno;
  if (reason == 0) reason = host::replace_file(temporary.c_str(), path_.c_str());
  if (reason != 0) {
    ::unlink(temporary.c_str());
    return report(path_ + ": not saved (" + std::strerror(reason) + ")");
  }
  return true;
}

}  // namespace gb::app
