# SPDX-License-Identifier: GPL-2.0-or-later
# Each library's include folder holds only what it may include, so that an
# include across the layering's arrows (game or console into a host) does not
# compile.  A root is a folder of the build tree in which the given source
# folders or headers stand under their own names, as links:
#   GB_ROOT_ports       console/ports, for everything
#   GB_ROOT_console     console, for the console services and what uses them
#   GB_ROOT_key_buffer  console/key_buffer.h, for the hosts that type into it
#   GB_ROOT_game        game, for the game and the app
#   GB_ROOT_host        host, for the hosts and the app
#   GB_ROOT_app         app, for the entry points, their tests and tools
# Tests, benchmarks, fuzzers and tools see the whole tree (gb_sees_all).
function(gb_include_root name)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${name})
  foreach(path ${ARGN})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  set(GB_ROOT_${name} ${root} PARENT_SCOPE)
endfunction()

gb_include_root(ports console/ports)
gb_include_root(console console)
gb_include_root(key_buffer console/key_buffer.h)
gb_include_root(game game)
gb_include_root(host host)
gb_include_root(app app)

# What checks the code from outside may include any of it.
function(gb_sees_all target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
