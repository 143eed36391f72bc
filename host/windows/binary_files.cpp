// SPDX-License-Identifier: GPL-2.0-or-later
// Files and the standard streams are binary, as on Linux: a trace, a
// recording or a WAV file holds the same bytes as it does there, with no CR
// put before each line end and no Ctrl+Z taken for the end of a key script.
// Linked into every program of the Windows build, before main runs.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

struct BinaryFiles {
  BinaryFiles() {
    _fmode = _O_BINARY;
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
  }
} binary_files;

}  // namespace
