# SPDX-License-Identifier: GPL-2.0-or-later
# What the Windows build needs around the shared code: the POSIX file and time
# calls that Windows' C runtime lacks, in every target (host/windows), and
# localtime_r.  Included by the top-level CMakeLists.txt on Windows only.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS=200112L WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
add_compile_options(-include ${PROJECT_SOURCE_DIR}/host/windows/posix_files.h)
add_library(gb_posix_files STATIC ${PROJECT_SOURCE_DIR}/host/windows/posix_files.cpp
  ${PROJECT_SOURCE_DIR}/host/windows/wide_path.cpp)
target_include_directories(gb_posix_files PUBLIC ${PROJECT_SOURCE_DIR})
link_libraries(gb_posix_files)

# SDL2's sdl2.pc makes every file that sees SDL rename main for SDL2main and
# every program that links it windowed.  The program keeps its own main (the
# MinGW runtime calls it in a windowed program too), and only it is windowed:
# the tests stay console programs.
function(gb_sdl2_without_main)
  get_target_property(libraries PkgConfig::SDL2 INTERFACE_LINK_LIBRARIES)
  list(FILTER libraries EXCLUDE REGEX "SDL2main|/libmingw32\\.a$|^mingw32$|^-mwindows$")
  get_target_property(options PkgConfig::SDL2 INTERFACE_LINK_OPTIONS)
  list(FILTER options EXCLUDE REGEX "^-mwindows$")
  set_target_properties(PkgConfig::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES "${libraries}"
    INTERFACE_LINK_OPTIONS "${options}" INTERFACE_COMPILE_OPTIONS "")
endfunction()

# Every program opens its files and standard streams as binary, as on Linux.
add_library(gb_binary_files OBJECT ${PROJECT_SOURCE_DIR}/host/windows/binary_files.cpp)
link_libraries(gb_binary_files)
