# SPDX-License-Identifier: GPL-2.0-or-later
# The README's picture is the screenshot that the headless runner makes of a
# key script in the tree, byte for byte: a change of what the game draws, or
# of how a PNG is written, shows here as a picture to make again.
#
#   cmake -DPROGRAM=... -DPASSES=N -DKEYS=x.keys -DPICTURE=x.png -DWORK=dir -P readme_picture.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${PROGRAM} --headless --passes ${PASSES} --keys ${KEYS} --screenshot ${WORK}/picture.png
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${KEYS}: the run ended with status ${status}\n${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/picture.png ${PICTURE}
  RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${PICTURE} is not what the runner makes today; the picture it makes "
                      "is ${WORK}/picture.png: copy it over when the change is meant")
endif()
file(REMOVE_RECURSE ${WORK})
