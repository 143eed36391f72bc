#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows program's window under wine on a virtual X server: SDL's
# windows video driver and direct3d renderer draw there, WASAPI finds no
# audio device and the game says so and plays on; keys typed into the window
# start a game and move the paddle, QUIT ends it with status 0, and the window
# shows the page that a headless run shows.
#
#   windows_window_test.sh PROGRAM [PICTURE]
#
# PICTURE, where given, keeps the picture of the window.  The program runs in
# the wine prefix WINEPREFIX names (an installed program's), else in one of
# this test's own.
#
# Exit status 77 (skipped) when Xvfb, xdotool or ImageMagick is not installed.
set -u

program=$1
picture=${2:-}
for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

. "$(dirname "$0")/../../tools/xvfb_session.sh"

fail() {
  echo "FAIL: $*"
  exit 1
}

start_xvfb 1280x1024x24 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
# Wine's desktop on this X display, and the services it starts, end with the
# test.
export WINEPREFIX="${WINEPREFIX:-$work/wine}"
trap 'wineserver -k 2>/dev/null; cleanup' EXIT

# Waits up to 60 s (wine starts slowly) until FILE holds at least COUNT
# lines matching PATTERN.
wait_for_lines() {
  for _ in $(seq 600); do
    [ "$(grep -c -- "$2" "$1" 2>/dev/null)" -ge "$3" ] && return 0
    sleep 0.1
  done
  return 1
}

# Nearest neighbour at scale 2, so that every shown pixel is a page pixel's
# colour.  With sound: there is no audio device under wine.
"$program" --passes 100000 --scale 2 --scaling nearest --stats --trace "$work/trace" 2>"$work/stderr" &
game_pid=$!
window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^GRAVELBOUNCER$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || fail "no window: $(cat "$work/stderr")"
wait_for_lines "$work/trace" '"kind":"menu"' 1 || fail "the menu never opened"
xdotool windowfocus --sync "$window"

# Enter: NEW GAME; Right twice moves the paddle; Esc: the menu; Down: HELP,
# which Enter opens.  Each key once the one before it has been polled.
polled=0
type_keys() {
  for key in "$@"; do
    xdotool key "$key"
    polled=$((polled + 1))
    wait_for_lines "$work/trace" '"key":"[0-9a-f]' "$polled" || fail "$key was never polled"
  done
}
type_keys Return Right Right Escape Down Return
moved=$(grep '"key":"004d"' "$work/trace" | sed -n 's/.*"paddle_x":\([-0-9.]*\).*/\1/p' | tr '\n' ' ')
before=$(grep '"kind":"play"' "$work/trace" | grep -v '"key":"004d"' | tail -n 1 |
  sed -n 's/.*"paddle_x":\([-0-9.]*\).*/\1/p')
[ -n "$moved" ] && [ "${moved%% *}" != "$before" ] || fail "the paddle did not move ($before, then $moved)"

# The help page stays as it is: the window shows what a headless run shows
# on its help page.
wait_for_lines "$work/trace" '"kind":"help","end":"shown"' 3 || fail "the help page never showed"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 640 ] && [ "$HEIGHT" -eq 480 ] || fail "window is ${WIDTH}x${HEIGHT}, not 640x480"
import -window root -crop "640x480+$X+$Y" +repage "$work/window.png" || fail "no picture of the window"
# Esc closes the help page; Down twice: QUIT, which Enter chooses.
type_keys Escape Down Down Return
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 0 ] || fail "exit status $status after QUIT: $(cat "$work/stderr")"
keys=$(sed -n 's/.*"key":"\([0-9a-f][0-9a-f]*\)".*/\1/p' "$work/trace" | tr '\n' ' ')
[ "$keys" = "0d 004d 004d 1b 0050 0d 1b 0050 0050 0d " ] || fail "the polls took '$keys'"

printf '20 down\n30 enter\n' >"$work/help.keys"
"$program" --headless --passes 60 --keys "$work/help.keys" --screenshot "$work/help.png" ||
  fail "no headless help page"
convert "$work/window.png" -sample 320x200\! "$work/sampled.png"
differing=$(compare -metric AE "$work/sampled.png" "$work/help.png" null: 2>&1)
[ "$differing" = "0" ] || fail "$differing pixels of the window differ from the headless help page"
grep -q '^gravelbouncer: no audio device (.*); playing on without sound' "$work/stderr" ||
  fail "no word of the missing audio device: $(cat "$work/stderr")"
# SDL's Windows video driver and its Direct3D renderer drew it.
grep -q "^drawn by: SDL's windows video driver, direct3d renderer$" "$work/stderr" ||
  fail "not drawn by the windows driver and direct3d: $(grep '^drawn by' "$work/stderr")"
[ -z "$picture" ] || cp "$work/window.png" "$picture" || fail "cannot keep the picture as $picture"
echo "PASS"
