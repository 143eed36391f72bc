// SPDX-License-Identifier: GPL-2.0-or-later
// A file written whole under a temporary name takes the place of the file it
// replaces in one step, so that a crash leaves the old file or the new one.
#pragma once

namespace gb::host {

// 0, or the errno of the failure; `from` is left where it was on failure.
// The new file must be flushed to the disk first (fsync).
int replace_file(const char* from, const char* to);

// Whether the process with this number has ended, so that a temporary file
// named after it will never be taken over and may be removed.  A process that
// runs, or whose state cannot be told, has not.
bool process_has_ended(long id);

}  // namespace gb::host
