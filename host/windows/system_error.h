// SPDX-License-Identifier: GPL-2.0-or-later
// A failed Windows call's error as the errno that the shared code reports.
#pragma once

namespace gb::host {

// GetLastError()'s value as the errno the C runtime would give; EIO for one
// it has no errno for.
int errno_of(unsigned long windows_error);

}  // namespace gb::host
