// SPDX-License-Identifier: GPL-2.0-or-later
// Every byte to a file descriptor, going on where a signal cut a write short.
#pragma once

#include <string_view>

namespace gb::host {

// 0, or the errno of the write that failed (EIO for one that took nothing).
int write_whole(int fd, std::string_view bytes);

}  // namespace gb::host
