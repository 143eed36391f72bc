// SPDX-License-Identifier: GPL-2.0-or-later
// Every byte to a file descriptor, going on where a signal cut a write short,
// and giving up when a stop signal comes while the descriptor takes nothing
// (a pipe whose reader stopped reading).
#pragma once

#include <cerrno>
#include <string_view>

namespace gb::host {

// What write_whole gives when a stop signal came while the write waited: the
// run is ending as QUIT ends it, and this output is cut at its last piece.
inline constexpr int write_stopped = ECANCELED;

// 0, write_stopped, or the errno of the write that failed (EIO for one that
// took nothing).  A regular file takes the bytes in one write; anything that
// can make a writer wait (a pipe, a terminal, a socket) takes them in pieces
// of at most PIPE_BUF bytes, each once poll says that it fits, so that no
// write blocks where a stop signal could not end it.  A piece of a pipe is
// written whole or not at all.
int write_whole(int fd, std::string_view bytes);
// The same for text of whole lines: each piece for a pipe ends at the end of
// a line where one fits, so that a stop leaves only whole lines in it.
int write_lines(int fd, std::string_view text);

}  // namespace gb::host
