# SPDX-License-Identifier: GPL-2.0-or-later
# What the Windows program must do that the shared tests do not show: one file
# named two ways (another case, "\" for "/", "./") is found to be one, and a
# key script and a trace in folders with non-ASCII names play as on Linux.
#
#   cmake -DPROGRAM=... -DWORK=dir -DRUNS=app/tests/runs -P windows_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/folder)

function(expect_same_file what first second)
  execute_process(COMMAND ${PROGRAM} --headless --passes 1 --trace ${first} --record ${second}
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(status EQUAL 0 OR NOT errors MATCHES "--trace and --record name the same file")
    message(FATAL_ERROR "${what}: ${first} and ${second} were not found to be one file "
                        "(status ${status}): ${errors}")
  endif()
endfunction()

string(REPLACE "/" "\\" backslashed "${WORK}/folder/out.txt")
foreach(made IN ITEMS "not made yet" "made")
  expect_same_file("a file ${made}, another case" ${WORK}/folder/out.txt ${WORK}/FOLDER/./Out.txt)
  expect_same_file("a file ${made}, backslashes" ${WORK}/folder/out.txt ${backslashed})
  file(WRITE ${WORK}/folder/out.txt "")
endforeach()
# Two files of one folder are two files.
execute_process(COMMAND ${PROGRAM} --headless --passes 1 --trace ${WORK}/folder/out.txt
                        --record ${WORK}/folder/other.txt
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "two files of one folder were taken for one (status ${status}): ${errors}")
endif()

# The lost-balls run from and into folders named in other scripts.
set(unusual "${WORK}/Ünïcödé ñame 日本")
file(MAKE_DIRECTORY "${unusual}")
file(COPY_FILE ${RUNS}/lost_balls.keys "${unusual}/kéys.keys")
execute_process(COMMAND ${PROGRAM} --headless --passes 900 --keys "${unusual}/kéys.keys"
                        --trace "${unusual}/tracé.jsonl"
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the run in ${unusual} ended with status ${status}: ${errors}")
endif()
file(SHA256 "${unusual}/tracé.jsonl" trace)
file(STRINGS ${RUNS}/lost_balls.digests recorded REGEX "^trace ")
if(NOT recorded STREQUAL "trace ${trace}")
  message(FATAL_ERROR "the trace written in ${unusual} differs from the recorded one")
endif()
file(REMOVE_RECURSE ${WORK})
