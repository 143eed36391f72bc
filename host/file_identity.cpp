// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/file_identity.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

namespace gb::host {

namespace {

FileIdentity identity_of(const struct stat& info, std::string name = {}) {
  return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          std::move(name)};
}

// One place that two outputs would mix in: a regular file, a pipe, or a
// device such as a terminal, but not the null device, which keeps nothing.
bool holds_output(const struct stat& info) {
  if (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode)) return true;
  struct stat null {};
  return S_ISCHR(info.st_mode) && !(::stat("/dev/null", &null) == 0 && info.st_rdev == null.st_rdev);
}

}  // namespace

FileIdentity file_identity(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return holds_output(info) ? identity_of(info) : FileIdentity{};
  if (errno != ENOENT) return {};
  const std::filesystem::path given(path);
  const FileIdentity folder = folder_identity(given.has_parent_path() ? given.parent_path().string() : ".");
  if (!folder.comparable) return {};
  return {true, folder.volume, folder.file, given.filename().string()};
}

FileIdentity stream_identity(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) == 0 && holds_output(info)) return identity_of(info);
  return {};
}

FileIdentity folder_identity(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return identity_of(info);
  return {};
}

}  // namespace gb::host
