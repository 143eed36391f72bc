// SPDX-License-Identifier: GPL-2.0-or-later
// A host's request to end the program as QUIT does: the window was closed, or
// the process was asked to stop (SIGINT, SIGTERM, SIGHUP).  Thrown by a host
// from a display or key call, or from a wait for a player tick; the process
// service ends the program in order.
#pragma once

namespace gb::ports {

struct QuitRequest {};

}  // namespace gb::ports
