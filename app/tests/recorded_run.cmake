# SPDX-License-Identifier: GPL-2.0-or-later
# Plays one recorded key script headless and compares the SHA-256 digests of
# its trace, its screenshot, its frames and its sound with those recorded
# beside it.  On a difference it keeps the run's output and its digests in
# WORK: record those when the change of the game's output is meant.
#
#   cmake -DPROGRAM=... -DPASSES=N -DKEYS=x.keys -DDIGESTS=x.digests -DWORK=dir -P recorded_run.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${PROGRAM} --headless --passes ${PASSES} --keys ${KEYS} --trace ${WORK}/trace.jsonl
          --frames ${WORK}/frames --screenshot ${WORK}/screenshot.png --wav ${WORK}/sound.wav
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${KEYS}: the run ended with status ${status}\n${errors}")
endif()

file(SHA256 ${WORK}/trace.jsonl trace)
file(SHA256 ${WORK}/screenshot.png screenshot)
file(SHA256 ${WORK}/sound.wav sound)
# The frames in pass order, each named with its digest, make one digest.
file(GLOB frames RELATIVE ${WORK}/frames ${WORK}/frames/*.png)
list(SORT frames)
list(LENGTH frames frame_count)
set(frame_digests "")
foreach(frame IN LISTS frames)
  file(SHA256 ${WORK}/frames/${frame} digest)
  string(APPEND frame_digests "${frame} ${digest}\n")
endforeach()
string(SHA256 all_frames "${frame_digests}")

set(found "trace ${trace}\nscreenshot ${screenshot}\nframes ${frame_count} ${all_frames}\nsound ${sound}\n")
file(READ ${DIGESTS} recorded)
if(NOT found STREQUAL recorded)
  file(WRITE ${WORK}/digests "${found}")
  message(FATAL_ERROR "${KEYS}: the output differs from the digests recorded in ${DIGESTS}; "
                      "this run's output and digests are in ${WORK}")
endif()
file(REMOVE_RECURSE ${WORK})
