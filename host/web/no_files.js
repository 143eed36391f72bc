// SPDX-License-Identifier: GPL-2.0-or-later
// The page has no file system: its trace and recording are kept in the
// program's memory, and its messages go to the page.  Without one, the
// toolchain's file calls would do nothing and report success; here each
// fails as a call the system does not have (ENOSYS, 52), so that code which
// asks about a file hears that there is none.  The functions are copied
// into the program's script as their text: each says its number itself.
mergeInto(LibraryManager.library, {
  __syscall_fstat64: function() { return -52; },
  __syscall_fstatat64: function() { return -52; },
  __syscall_ftruncate64: function() { return -52; },
  __syscall_getcwd: function() { return -52; },
  __syscall_lstat64: function() { return -52; },
  __syscall_poll: function() { return -52; },
  __syscall_readlink: function() { return -52; },
  __syscall_stat64: function() { return -52; },
  fd_seek: function() { return 52; },
});
