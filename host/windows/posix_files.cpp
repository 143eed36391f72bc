// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/windows/posix_files.h"

#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "host/windows/system_error.h"
#include "host/windows/wide_path.h"

namespace {

// Carries out POSIX file and environment calls through the C runtime and the Windows API. Paths
// are widened from UTF-8 for the wide calls, and a failed Win32 call's GetLastError value goes
// through errno_of to fail_with, which sets errno and gives the caller its -1.
int fail_with(int error) {
  errno = error;
  return -1;
}

}  // namespace

extern "C" {

int fsync(int fd) { return _commit(fd); }

// Windows keeps no permission bits beyond read-only, which a new file never is.
int fchmod(int, unsigned) { return 0; }

ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) {
  const __int64 at = _lseeki64(fd, 0, SEEK_CUR);
  if (at < 0 || _lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  const int written = _write(fd, bytes, static_cast<unsigned>(size));
  // Putting the position back may change errno, so the write's own value is kept across it.
  const int write_errno = errno;
  _lseeki64(fd, at, SEEK_SET);
  errno = write_errno;
  return written;
}

// A null `resolved` makes _fullpath allocate the result, which the caller frees; otherwise the
// buffer must hold MAX_PATH characters.
char* realpath(const char* path, char* resolved) { return _fullpath(resolved, path, MAX_PATH); }

int mkostemps(char* name_template, int suffix_length, int flags) {
  const std::size_t length = std::strlen(name_template);
  if (suffix_length < 0 || length < static_cast<std::size_t>(suffix_length) + 6)
    return fail_with(EINVAL);
  // The six X's sit just before the suffix: "gb_XXXXXX.wav" with suffix length 4 gives 13 - 4 - 6
  // = 3.
  char* x = name_template + length - suffix_length - 6;
  if (std::strncmp(x, "XXXXXX", 6) != 0) return fail_with(EINVAL);
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::mt19937 random(device());
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (int i = 0; i < 6; ++i) x[i] = letters[random() % (sizeof letters - 1)];
    const int fd = _wopen(gb::host::wide_path(name_template).c_str(),
                          flags | _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY, _S_IREAD | _S_IWRITE);
    // _O_EXCL makes a taken name fail with EEXIST, and only then is another drawn. On success the
    // caller's template holds the name that was opened.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return fail_with(EEXIST);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  if (from_dir != AT_FDCWD || to_dir != AT_FDCWD || flags != RENAME_NOREPLACE) return fail_with(EINVAL);
  // Without MOVEFILE_REPLACE_EXISTING an existing target makes the move fail, which is what
  // RENAME_NOREPLACE asks for.
  if (MoveFileExW(gb::host::wide_path(from).c_str(), gb::host::wide_path(to).c_str(),
                  MOVEFILE_WRITE_THROUGH))
    return 0;
  return fail_with(gb::host::errno_of(GetLastError()));
}

int link(const char* existing, const char* name) {
  // CreateHardLinkW takes the new name first, the reverse of link.
  if (CreateHardLinkW(gb::host::wide_path(name).c_str(), gb::host::wide_path(existing).c_str(), nullptr))
    return 0;
  return fail_with(gb::host::errno_of(GetLastError()));
}

int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && std::getenv(name) != nullptr) return 0;
  return _putenv_s(name, value) == 0 ? 0 : -1;
}

// An empty value makes _putenv_s remove the variable.
int unsetenv(const char* name) { return _putenv_s(name, "") == 0 ? 0 : -1; }

}  // extern "C"

namespace gb::host {

int errno_of(unsigned long windows_error) {
  switch (windows_error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION: return ENOSYS;
    default: return EIO;
  }
}

}  // namespace gb::host
