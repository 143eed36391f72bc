// SPDX-License-Identifier: GPL-2.0-or-later
// The C runtime's rename fails where the new name exists; MoveFileExW
// replaces it, and returns only once the move is on the disk.  Windows
// refuses to replace a file that another program holds open (another run
// reading its settings, a virus scanner, an indexer) until it lets go, and
// nothing tells when it does: the move is tried again after pauses of 4 ms
// doubling to 256 ms, about half a second in all, before the refusal counts.
#include <windows.h>

#include "host/replace_file.h"
#include "host/windows/system_error.h"
#include "host/windows/wide_path.h"

namespace gb::host {

namespace {

bool held_by_another_program(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

}  // namespace

int replace_file(const char* from, const char* to) {
  const std::wstring source = wide_path(from);
  const std::wstring target = wide_path(to);
  for (DWORD pause_ms = 4;; pause_ms *= 2) {
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    const DWORD error = GetLastError();
    if (!held_by_another_program(error) || pause_ms > 256) return errno_of(error);
    Sleep(pause_ms);
  }
}

// A number that names no process is refused as a parameter; one that names a
// process that has ended gives a handle that is already signalled.
bool process_has_ended(long id) {
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

}  // namespace gb::host
