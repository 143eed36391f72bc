# SPDX-License-Identifier: GPL-2.0-or-later
# cmake -P about_page_test.cmake: the folders as the about page shows them,
# and the addresses that stop the configuration.  Run with -DADDRESS=TEXT it
# only checks that address, as the configuration does.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../about_page.cmake)
if(DEFINED ADDRESS)
  set(GB_WEB_ADDRESS "${ADDRESS}")
  gb_check_about_address(GB_WEB_ADDRESS)
  return()
endif()

macro(expect what got wanted)
  if(NOT "${got}" STREQUAL "${wanted}")
    message(SEND_ERROR "${what}: got '${got}', wanted '${wanted}'")
  endif()
endmacro()

set(forty "/opt/games/share/doc/gravelbouncer-12345")  # 40 characters
# FOLDER|SHOWN
foreach(case
    "/usr/local/share/doc/gravelbouncer|/usr/local/share/doc/gravelbouncer"
    "${forty}|${forty}"
    "/${forty}|...t/games/share/doc/gravelbouncer-12345"
    "/home/player/.local/share/doc/gravelbouncer|...player/.local/share/doc/gravelbouncer")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 folder)
  list(GET case 1 wanted)
  gb_about_folder(shown "${folder}")
  expect("the folder ${folder}" "${shown}" "${wanted}")
  string(LENGTH "${shown}" length)
  if(length GREATER 40)
    message(SEND_ERROR "the folder ${folder} is shown ${length} characters long")
  endif()
endforeach()

# ADDRESS|EXIT STATUS IS 0|MESSAGE
foreach(case
    "https://gravelbouncer.example.net/|TRUE|"
    "https://www.example.net/games/gravel-xy/|TRUE|"
    "https://www.example.net/games/gravel-xyz/|FALSE|GB_WEB_ADDRESS is 41 characters long, and the about page shows at most 40 on a line")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 address)
  list(GET case 1 passes)
  list(GET case 2 message)
  execute_process(COMMAND ${CMAKE_COMMAND} -DADDRESS=${address} -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE status ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  if(status EQUAL 0)
    set(passed TRUE)
  else()
    set(passed FALSE)
  endif()
  expect("the address ${address} is accepted" "${passed}" "${passes}")
  if(message)
    string(FIND "${err}" "${message}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "the address ${address}: no '${message}' in: ${err}")
    endif()
  endif()
endforeach()
