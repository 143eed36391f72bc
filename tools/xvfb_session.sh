# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by the scripts that drive the real window: a work folder and a
# virtual X server of their own, and the game they start, all taken away when
# the script ends, however it ends.
work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# start_xvfb WIDTHxHEIGHTxDEPTH: a virtual X server on a display number that
# is free (Xvfb picks it and writes it to a pipe), as DISPLAY (its process as
# XVFB_PID); false, with Xvfb's own words in $work/xvfb.log, when it does
# not start.
# -noreset: by default the server starts itself over each time its last
# client leaves, and a game that connects in that moment is refused ("cannot
# open the X display"); between two games of one script there is such a moment.
start_xvfb() {
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export XVFB_PID=$xvfb_pid  # for a command that takes the server away
  read -r number <"$work/display" || return 1
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}
