// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/replace_file.h"

#include <cerrno>
#include <cstdio>

namespace gb::host {

int replace_file(const char* from, const char* to) { return std::rename(from, to) == 0 ? 0 : errno; }

}  // namespace gb::host
