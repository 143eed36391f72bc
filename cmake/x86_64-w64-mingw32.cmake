# SPDX-License-Identifier: GPL-2.0-or-later
# 64-bit Windows with Debian's MinGW-w64 cross compilers, posix thread model
# (std::thread and std::mutex through winpthreads); the tests run under wine.
#
# SDL2, libpng and zlib are Debian's source packages built for Windows by
# scripts/windows-libraries into build/windows-libraries, all static.  The
# program is linked statically as a whole, the C++ runtime and winpthreads
# included, so that it runs alone: no DLL beside it, none to install.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(GB_WINDOWS_LIBRARIES "${CMAKE_CURRENT_LIST_DIR}/../build/windows-libraries")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${GB_WINDOWS_LIBRARIES}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# SDL2's sdl2.pc, with the Windows libraries a static SDL2 needs.
set(ENV{PKG_CONFIG_LIBDIR} "${GB_WINDOWS_LIBRARIES}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_ARGN --static)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Each test runs in a wine prefix of its build tree's own, made on first use,
# without wine's debug lines in what the test reads.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run")
