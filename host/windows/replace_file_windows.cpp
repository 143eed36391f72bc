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

}  // namespace gb::host
