// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/settings.h"

#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/replace_file.h"
#include "host/report.h"
#include "host/user_folders.h"
#include "host/write_whole.h"

namespace gb::app {

namespace {

// The key of a line as CLI11 reads it; empty for comments and blank lines.
std::string key_of(const std::string& line) {
  std::istringstream in(line);
  // Each line is parsed on its own by CLI11's reader, so spacing and quoting are judged as that
  // library judges them.
  const std::vector<CLI::ConfigItem> items = CLI::ConfigINI().from_config(in);
  return items.size() == 1 ? items.front().name : std::string();
}

bool report(const std::string& reason) {
  host::report(reason);
  return false;
}

// The lines of the file as it is now; none for a file that is not there.
std::vector<std::string> read_lines(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return {};
  if (error || !std::filesystem::is_regular_file(status)) {
    throw SettingsUnreadable(path + ": cannot be read (" +
                             (error ? error.message() : "not a regular file") + ")");
  }
  std::ifstream in(path);
  if (!in) throw SettingsUnreadable(path + ": cannot be read (" + std::strerror(errno) + ")");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // An editor's byte order mark is not part of the first key.
  constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
  if (!lines.empty() && lines.front().starts_with(byte_order_mark))
    lines.front().erase(0, byte_order_mark.size());
  if (in.bad()) throw SettingsUnreadable(path + ": cannot be read (read error)");
  return lines;
}

// The first line with this key gets the value, or a new line at the end.
void set_line(std::vector<std::string>& lines, std::string_view key, std::string_view value) {
  const std::string line = std::string(key) + " = " + std::string(value);
  for (std::string& existing : lines) {
    if (key_of(existing) == key) {
      existing = line;
      return;
    }
  }
  lines.push_back(line);
}

// The file that a chain of symbolic links ends at (a dotfiles folder's), so
// that the new file replaces it there and the links stay.
std::filesystem::path link_target(std::filesystem::path path) {
  constexpr int most_links = 40;  // as the kernel follows at most
  std::error_code error;
  for (int i = 0; i < most_links && std::filesystem::is_symlink(path, error); ++i) {
    const std::filesystem::path next = std::filesystem::read_symlink(path, error);
    if (error) break;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;
}

// The whole text in a new file with these permission bits; 0 or the errno.
int write_new(int fd, std::string_view text, mode_t mode) {
  if (::fchmod(fd, mode) != 0) return errno;
  const int error = host::write_whole(fd, text);
  if (error != 0) return error;
  return ::fsync(fd) == 0 ? 0 : errno;
}

int rename_over(const std::string& name, const std::filesystem::path& target) {
  const int error = host::replace_file(name.c_str(), target.string().c_str());
  if (error != 0) ::unlink(name.c_str());
  return error;
}

// Removes the temporary files beside the target that write-backs killed on
// the way left (where the file system cannot write a file unnamed): each is
// named after the process that made it, and one whose process is gone will
// never be taken over, so that they would pile up from run to run.
void remove_left_temporaries(const std::filesystem::path& folder, const std::string& prefix) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    const std::string_view digits = std::string_view(name).substr(std::min(prefix.size(), name.size()));
    if (!name.starts_with(prefix) || digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const long id = std::stol(std::string(digits));
    std::error_code ignored;  // one that cannot be removed now is tried again next time
    if (id != ::getpid() && host::process_has_ended(id)) std::filesystem::remove(it->path(), ignored);
  }
}

// The text in a new file beside the target, renamed over it: a crash leaves
// the old file or the new one, never half of one.  The new file is written
// unnamed where the file system can (O_TMPFILE), so that a write-back killed
// on the way leaves nothing behind, and is given its name only once whole.
// That name is this process's own; those that killed runs left are removed
// first.  The new file keeps the old one's permissions;
// a first one gets the usual.  0 or the errno.
int replace_file(const std::filesystem::path& target, std::string_view text) {
  struct stat old {};
  const mode_t mode = ::stat(target.string().c_str(), &old) == 0 ? old.st_mode & 07777 : 0644;
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const std::string prefix = "." + target.filename().string() + ".";
  remove_left_temporaries(folder, prefix);
  const std::string name = (folder / (prefix + std::to_string(::getpid()))).string();
#ifdef O_TMPFILE
  if (const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600); fd >= 0) {
    int error = write_new(fd, text, mode);
    if (error == 0) {
      ::unlink(name.c_str());
      const std::string unnamed = "/proc/self/fd/" + std::to_string(fd);
      error = ::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    }
    ::close(fd);
    if (error == 0) return rename_over(name, target);
    if (error != ENOENT) return error;  // ENOENT: no /proc to name it through
  } else if (errno != EOPNOTSUPP && errno != EISDIR) {
    return errno;
  }
#endif
  ::unlink(name.c_str());
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  const int error = write_new(fd, text, mode);
  const int closed = ::close(fd) == 0 ? 0 : errno;
  if (error != 0 || closed != 0) {
    ::unlink(name.c_str());
    return error != 0 ? error : closed;
  }
  return rename_over(name, target);
}

}  // namespace

std::string settings_path() {
  const std::string config = host::settings_home();
  if (config.empty()) return {};
  return (std::filesystem::path(config) / "gravelbouncer" / "settings.ini").string();
}

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)), lines_(read_lines(path_)) {}

void SettingsFile::set(std::string_view key, std::string_view value) {
  set_line(lines_, key, value);
  changes_.emplace_back(key, value);
  changed_ = true;
}

bool SettingsFile::write() const {
  const std::filesystem::path target = link_target(path_);
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  if (error) return report(target.parent_path().string() + ": " + error.message());
  // From the file as it is now: the player may have edited it meanwhile.
  std::vector<std::string> lines;
  try {
    lines = read_lines(target.string());
  } catch (const SettingsUnreadable& e) {
    return report(std::string(e.what()) + "; not saved");
  }
  for (const auto& [key, value] : changes_) set_line(lines, key, value);
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  const int reason = replace_file(target, text);
  if (reason != 0) return report(path_ + ": not saved (" + std::strerror(reason) + ")");
  return true;
}

}  // namespace gb::app
