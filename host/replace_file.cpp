// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/replace_file.h"

#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>

namespace gb::host {

// Both turn errno into an answer; signal 0 only probes, and a refusal such as EPERM still means
// running.
int replace_file(const char* from, const char* to) { return std::rename(from, to) == 0 ? 0 : errno; }

bool process_has_ended(long id) { return ::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH; }

}  // namespace gb::host
