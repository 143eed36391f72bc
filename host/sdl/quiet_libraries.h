// SPDX-License-Identifier: GPL-2.0-or-later
// SDL and the ALSA sound library print their own lines on standard error
// (a missing sound card, a driver that was tried); the game says what a
// player can act on itself.
#pragma once

namespace gb::host {

// Keeps both libraries' own messages off the terminal; call before SDL starts.
void quiet_library_messages();

}  // namespace gb::host
