// SPDX-License-Identifier: GPL-2.0-or-later
// The C runtime's rename fails where the new name exists; MoveFileExW
// replaces it, and returns only once the move is on the disk.
#include <windows.h>

#include "host/replace_file.h"
#include "host/windows/system_error.h"
#include "host/windows/wide_path.h"

namespace gb::host {

int replace_file(const char* from, const char* to) {
  if (MoveFileExW(wide_path(from).c_str(), wide_path(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return 0;
  return errno_of(GetLastError());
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
