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

#include "host/report.h"
#include "host/write_whole.h"

namespace gb::app {

namespace {

std::string absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

// The key of a line as CLI11 reads it; empty for comments and blank lines.
std::string key_of(const std::string& line) {
  std::istringstream in(line);
  const std::vector<CLI::ConfigItem> items = CLI::ConfigINI().from_config(in);
  return items.size() == 1 ? items.front().name : std::string();
}

bool report(const std::string& reason) {
  host::report(reason);
  return false;
}

}  // namespace

std::string settings_path() {
  std::string config = absolute_variable("XDG_CONFIG_HOME");
  if (config.empty()) {
    const std::string home = absolute_variable("HOME");
    if (home.empty()) return {};
    config = home + "/.config";
  }
  return config + "/gravelbouncer/settings.ini";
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
  int write_errno = host::write_whole(fd, text);
  if (write_errno == 0 && ::fsync(fd) != 0) write_errno = errno;
  const bool written = write_errno == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), path_.c_str()) != 0) {
    const int reason = !written ? write_errno : errno;
    ::unlink(temporary.c_str());
    return report(path_ + ": not saved (" + std::strerror(reason) + ")");
  }
  return true;
}

}  // namespace gb::app
