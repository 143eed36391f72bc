// SPDX-License-Identifier: GPL-2.0-or-later
// The key at the exit prompt from a Windows console: one key press, not
// echoed, keys typed ahead thrown away.
#include <windows.h>

#include <io.h>

#include "host/stdio_terminal.h"

namespace gb::host {

void StdioTerminal::wait_key() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD saved = 0;
  if (input == nullptr || input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &saved)) {
    char byte;
    [[maybe_unused]] const int n = _read(0, &byte, 1);  // not a console: the next byte is the key
    return;
  }
  SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                    ENABLE_PROCESSED_INPUT));
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) break;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
  }
  SetConsoleMode(input, saved);
}

}  // namespace gb::host
