# SPDX-License-Identifier: GPL-2.0-or-later
# 64-bit ARM Linux with Debian's cross toolchain (g++-aarch64-linux-gnu); the
# tests run under user-mode QEMU with the toolchain's own C and C++ runtime.
#
# The few arm64 libraries the build links (libpng, zlib, GoogleTest and the
# headers of CLI11) are Debian's packages unpacked by scripts/aarch64-libraries
# into build/aarch64-libraries rather than installed: installing arm64 -dev
# packages would upgrade the machine's own C library and more in lock step.
# They are linked statically, so that QEMU needs no library path of its own.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(GB_AARCH64_LIBRARIES "${CMAKE_CURRENT_LIST_DIR}/../build/aarch64-libraries")
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu "${GB_AARCH64_LIBRARIES}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /usr/aarch64-linux-gnu)
