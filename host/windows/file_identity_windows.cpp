// SPDX-License-Identifier: GPL-2.0-or-later
// File identity on Windows: the C runtime's stat gives every file inode 0,
// so the volume serial number and the file index name the file instead.
#include <windows.h>

#include <io.h>

#include <filesystem>

#include "host/file_identity.h"
#include "host/windows/wide_path.h"

namespace gb::host {

namespace {

enum class Kind { file, folder };

FileIdentity identity_of(HANDLE handle, Kind kind) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(handle, &info))
    return {};
  const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (folder != (kind == Kind::folder)) return {};
  return {true, info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, {}};
}

// The folder flag lets a folder be opened; sharing everything disturbs no
// other reader or writer.
FileIdentity identity_of_path(const std::string& path, Kind kind, DWORD& error) {
  const HANDLE handle = CreateFileW(wide_path(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  error = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  const FileIdentity identity = identity_of(handle, kind);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return identity;
}

// Names differ in case only where NTFS would keep two files apart, which it
// does not: "Trace.txt" and "trace.txt" are one file to be.
std::string folded(const std::string& name) {
  std::wstring wide = wide_path(name);
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return utf8_path(wide);
}

}  // namespace

FileIdentity file_identity(const std::string& path) {
  DWORD error = ERROR_SUCCESS;
  const FileIdentity identity = identity_of_path(path, Kind::file, error);
  if (error != ERROR_FILE_NOT_FOUND) return identity;
  const std::filesystem::path given(wide_path(path));
  const FileIdentity folder =
      folder_identity(given.has_parent_path() ? utf8_path(given.parent_path().native()) : ".");
  if (!folder.comparable) return {};
  return {true, folder.volume, folder.file, folded(utf8_path(given.filename().native()))};
}

FileIdentity stream_identity(int fd) {
  return identity_of(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), Kind::file);
}

FileIdentity folder_identity(const std::string& path) {
  DWORD error = ERROR_SUCCESS;
  return identity_of_path(path, Kind::folder, error);
}

}  // namespace gb::host
