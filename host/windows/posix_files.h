// SPDX-License-Identifier: GPL-2.0-or-later
// The few POSIX file and time calls that the shared host code and the
// program make and that Windows' C runtime lacks, in Windows' own terms.
// Every source file of the Windows build sees this first (the toolchain
// includes it), so that game/, console/ and app/ keep one form for both.
#pragma once

#ifdef __cplusplus
#include <cstddef>
#endif
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

// A handle that a started program does not inherit.
#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif
// NTFS links are not followed by the C runtime's stat: no file is a link to it.
#define S_ISLNK(mode) 0
#define lstat stat
#define AT_FDCWD (-100)
#define RENAME_NOREPLACE 1

int fsync(int fd);
int fchmod(int fd, unsigned mode);
ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset);
char* realpath(const char* path, char* resolved);
int mkostemps(char* name_template, int suffix_length, int flags);
// Only RENAME_NOREPLACE, between paths (AT_FDCWD): fails with EEXIST where
// `to` exists.
int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags);
int link(const char* existing, const char* name);
int setenv(const char* name, const char* value, int overwrite);
int unsetenv(const char* name);

#ifdef __cplusplus
}
#endif
