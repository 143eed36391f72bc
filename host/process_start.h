// SPDX-License-Identifier: GPL-2.0-or-later
// What the program puts right about its process before it opens anything.
#pragma once

namespace gb::host {

// Which of the standard streams the program was started with.
struct StandardStreams {
  bool input_open = true;
  bool output_open = true;
  bool error_open = true;
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (a start
// with >&-): otherwise the first file the run opens would take that number,
// and the trace written to standard output, or a report to standard error,
// would land in it.  Says which were closed, so that "-" can be refused where
// it would name /dev/null.
StandardStreams open_standard_streams();

// A file-size limit (ulimit -f) ends a process with SIGXFSZ in the middle of
// a line; ignored, the write fails with EFBIG instead and takes the path of
// a full disk: the file's name and the reason, and whole lines.
void take_file_size_limit_as_error();

}  // namespace gb::host
