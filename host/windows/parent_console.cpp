// SPDX-License-Identifier: GPL-2.0-or-later
// The program is a windowed one, so that a double-click opens no console.
// Started from a console (cmd, PowerShell), it attaches to that console, so
// that Ctrl+C and Ctrl+Break there stop it as they stop a console program,
// even where every standard stream is redirected to a file or a pipe.  It
// takes the console for the standard streams it was not handed, so that
// --help, the messages and `--trace -` reach the terminal.  Linked into the
// program alone, it runs before main.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace {

bool has_handle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The console device as standard stream `fd`, in the C runtime and for
// Windows itself.
void take_console(DWORD which, int fd, const wchar_t* device) {
  const HANDLE handle = CreateFileW(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  SetStdHandle(which, handle);
  const int opened = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (opened >= 0 && opened != fd) {
    _dup2(opened, fd);
    _close(opened);
  }
}

struct ParentConsole {
  ParentConsole() {
    const bool in = has_handle(STD_INPUT_HANDLE);
    const bool out = has_handle(STD_OUTPUT_HANDLE);
    const bool err = has_handle(STD_ERROR_HANDLE);
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // no console to stop it from
    if (!in) take_console(STD_INPUT_HANDLE, 0, L"CONIN$");
    if (!out) take_console(STD_OUTPUT_HANDLE, 1, L"CONOUT$");
    if (!err) take_console(STD_ERROR_HANDLE, 2, L"CONOUT$");
  }
} parent_console;

}  // namespace
