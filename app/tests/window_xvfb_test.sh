#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# The game in its real SDL window on a virtual X server: keys typed into the
# window reach the polls in order, the window shows the visible page, and a
# stop signal ends the program as QUIT does.
#
#   window_xvfb_test.sh PROGRAM APP_ID
#
# Exit status 77 (skipped) when Xvfb or xdotool is not installed.
set -u

program=$1
app_id=$2
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

. "$(dirname "$0")/../../tools/xvfb_session.sh"

fail() {
  echo "FAIL: $*"
  exit 1
}

# The class that the game sets, not one that this shell would.
unset SDL_VIDEO_X11_WMCLASS SDL_VIDEO_WAYLAND_WMCLASS
start_xvfb 1280x1024x24 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
# Settings and pictures of this test's own, never the machine's.
export XDG_CONFIG_HOME="$work/config"
export HOME="$work/home"
settings="$XDG_CONFIG_HOME/gravelbouncer/settings.ini"
mkdir -p "$XDG_CONFIG_HOME/gravelbouncer"

# The window of the game just started, waited for up to 10 s; its id on
# standard output.
find_window() {
  for _ in $(seq 50); do
    found=$(xdotool search --onlyvisible --name '^GRAVELBOUNCER$' 2>/dev/null | head -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.2
  done
  return 1
}

# no_window WHICH OUTPUT: fails naming the window that never showed, with
# what the game wrote to OUTPUT and whether the X server still runs.
no_window() {
  kill -0 "$xvfb_pid" 2>/dev/null && server="runs" || server="has ended: $(cat "$work/xvfb.log")"
  fail "no $1 (the X server $server): $(cat "$2")"
}

# Waits up to 20 s until FILE holds at least COUNT lines matching PATTERN:
# the game has got that far, however slowly this machine runs it.
wait_for_lines() {
  for _ in $(seq 200); do
    [ "$(grep -c -- "$2" "$1" 2>/dev/null)" -ge "$3" ] && return 0
    sleep 0.1
  done
  return 1
}

# Sends SIGNAL to the game and checks the orderly end: status 0 before the
# pass limit of 100000, the trace whole up to its last pass, the screenshot.
# A stop that finds the game waiting for room in the sound queue ends the
# pass there, so the entries that pass queued may follow the last pass line.
end_by_signal() {
  kill -"$1" "$game_pid"
  wait "$game_pid"
  status=$?
  game_pid=
  [ "$status" -eq 0 ] || fail "exit status $status after SIG$1: $(cat "$work/stderr2")"
  passes=$(grep -c '"pass":' "$work/trace2")
  [ "$passes" -gt 0 ] && [ "$passes" -lt 100000 ] || fail "$passes passes before SIG$1"
  [ -z "$(tail -c 1 "$work/trace2")" ] || fail "the trace ends in the middle of a line after SIG$1"
  awk '/^\{"pass":/ { last = $0; after = ""; next }
       !/^\{"sound":\[[0-9,]*\]\}$/ { after = after $0 "\n" }
       END { exit !(last ~ /\]\]\}\}$/ && after == "") }' "$work/trace2" ||
    fail "the trace does not end on a whole pass after SIG$1: $(tail -n 3 "$work/trace2")"
  [ -s "$work/shot2.png" ] || fail "no screenshot after SIG$1"
}

# The window's contents as the X server shows them, cropped to WxH+DX+DY
# inside the window.
grab() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "$2+$((X + $3))+$((Y + $4))" +repage "$work/$1.png" ||
    fail "no screenshot of the window"
}

# The game waits at the menu; Down, Down, Up give HELP, Return opens it.
# Ctrl+PrintScreen on the way is a key event, as on the PC.  The help page
# stays as it is from then on, so the screen when the run ends is the one
# that the window shows now, and the one that PrintScreen saves in the
# pictures folder that user-dirs.dirs names.  The scale comes from the settings.
mkdir -p "$HOME/shots"
echo 'XDG_PICTURES_DIR="$HOME/shots"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf '# the window\nscale = 2\n' >"$settings"
# Nearest neighbour, so that every shown pixel is a page pixel's colour even
# where the window is less than two pixels to one.
"$program" --passes 420 --no-sound --stats --scaling nearest --trace "$work/trace" \
  --screenshot "$work/page.png" 2>"$work/stderr" &
game_pid=$!
window=$(find_window) || no_window window "$work/stderr"
# The window's class is the application id, which names the desktop entry.
xdotool search --class "^$(printf '%s' "$app_id" | sed 's/[.]/[.]/g')\$" | grep -qx "$window" ||
  fail "the window's class is not $app_id: $(xprop -id "$window" WM_CLASS 2>&1)"
# Keys typed before the menu is up would move the paddle instead: wait until
# the trace shows menu passes.
wait_for_lines "$work/trace" '"kind":"menu"' 1 || fail "the menu never opened"
xdotool windowfocus --sync "$window"
# Each key once the one before it has been polled.
polled=0
for key in Down Down ctrl+Print Up Return; do
  xdotool key "$key"
  polled=$((polled + 1))
  wait_for_lines "$work/trace" '"key":"[0-9a-f]' "$polled" || fail "$key was never polled"
done
# Two help pages shown: the window shows the help page now.
wait_for_lines "$work/trace" '"kind":"help","end":"shown"' 2 || fail "the help page never showed"
xdotool key Print
wait_for_lines "$work/stderr" 'screenshot saved as' 1 || fail "PrintScreen saved nothing: $(cat "$work/stderr")"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 640 ] && [ "$HEIGHT" -eq 480 ] || fail "window is ${WIDTH}x${HEIGHT}, not 640x480"
grab window 640x480 0 0
# Made wider than 4:3, the window shows the page 533 by 400 in its middle.
xdotool windowsize --sync "$window" 800 400
# The new size is taken as the next pass waits for its frame; two shown
# passes later the window shows the page letterboxed.
shown=$(grep -c '"end":"shown"' "$work/trace")
wait_for_lines "$work/trace" '"end":"shown"' $((shown + 3)) || fail "no pass shown after the resize"
grab letterboxed 533x400 133 0
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$work/stderr")"
# 800 by 400 holds the 4:3 page at scale 1 only; the comment stays.
[ "$(cat "$settings")" = "$(printf '# the window\nscale = 1')" ] ||
  fail "the settings after the resize: $(cat "$settings")"

keys=$(sed -n 's/.*"key":"\([0-9a-f][0-9a-f]*\)".*/\1/p' "$work/trace" | tr '\n' ' ')
[ "$keys" = "0050 0050 0072 0048 0d " ] ||
  fail "the polls took '$keys', not '0050 0050 0072 0048 0d '"
grep -q '"kind":"help"' "$work/trace" || fail "the help page never opened"
grep -q '^key to present: 5 keys' "$work/stderr" || fail "no key statistics: $(cat "$work/stderr")"

# PrintScreen: one line names the picture, 1600 by 1200, each page pixel
# 5 by 6 of the visible page.
saved=$(sed -n 's/^gravelbouncer: screenshot saved as //p' "$work/stderr")
case "$saved" in
  "$HOME/shots/gravelbouncer-"????????-??????.png) ;;
  *) fail "no screenshot in the pictures folder: $(cat "$work/stderr")" ;;
esac
[ "$(ls -A "$HOME/shots")" = "${saved##*/}" ] || fail "more than the picture: $(ls -A "$HOME/shots")"
[ "$(identify -format %wx%h "$saved")" = 1600x1200 ] || fail "the picture is not 1600x1200"
convert "$saved" -sample 320x200\! "$work/picture.png"
differing=$(compare -metric AE "$work/picture.png" "$work/page.png" null: 2>&1)
[ "$differing" = "0" ] || fail "$differing pixels of the screenshot differ from the visible page"

# 320 by 200 shown 4:3 at scale 2 fills a 640 by 480 window; the centre of
# every page pixel's patch must have that pixel's colour.
for shot in window letterboxed; do
  convert "$work/$shot.png" -sample 320x200\! "$work/sampled.png"
  differing=$(compare -metric AE "$work/sampled.png" "$work/page.png" null: 2>&1)
  [ "$differing" = "0" ] || fail "$differing pixels of the $shot window differ from the visible page"
done

# SIGTERM while the game runs: the orderly end.  Alt+Enter before it:
# fullscreen is kept in the settings, and the --scale of this run is not.
# Xvfb has no window manager to make a window fullscreen: the game says so.
"$program" --passes 100000 --scale 3 --no-sound --trace "$work/trace2" \
  --screenshot "$work/shot2.png" 2>"$work/stderr2" &
game_pid=$!
window=$(find_window) || no_window "second window" "$work/stderr2"
wait_for_lines "$work/trace2" '"pass":' 1 || fail "no pass before Alt+Enter"
xdotool windowfocus --sync "$window"
xdotool key alt+Return
# The game looks half a second after asking whether fullscreen was granted,
# and says so when it was not.
wait_for_lines "$work/stderr2" "did not make the window fullscreen" 1 ||
  fail "an ignored fullscreen was not reported: $(cat "$work/stderr2")"
end_by_signal TERM
[ "$(cat "$settings")" = "$(printf '# the window\nscale = 1\nfullscreen = true')" ] ||
  fail "the settings after Alt+Enter: $(cat "$settings")"

# A bad line: named with its number, the game plays with the defaults, and
# the file stays as it was.
printf 'scale = 2\nfullscreen = sometimes\n' >"$settings"
cp "$settings" "$work/bad-settings"
"$program" --passes 30 --no-sound 2>"$work/stderr3" || fail "no game with bad settings: $(cat "$work/stderr3")"
grep -q "^gravelbouncer: $settings:2: " "$work/stderr3" || fail "the bad line is not named: $(cat "$work/stderr3")"
cmp -s "$settings" "$work/bad-settings" || fail "the bad settings file was changed"

# With sound: the sound library's own lines (ALSA's, where there is no sound
# card) stay off the terminal unless --verbose is given.
"$program" --passes 10 2>"$work/stderr4" || fail "no game with sound: $(cat "$work/stderr4")"
! grep -q '^ALSA lib' "$work/stderr4" || fail "ALSA's lines reached standard error: $(cat "$work/stderr4")"

# SIGHUP (the terminal that started the game went away) ends it as SIGTERM does.
rm -f "$work/trace2" "$work/shot2.png"
"$program" --passes 100000 --scale 1 --no-sound --trace "$work/trace2" \
  --screenshot "$work/shot2.png" 2>"$work/stderr2" &
game_pid=$!
find_window >/dev/null || no_window "window for SIGHUP" "$work/stderr2"
wait_for_lines "$work/trace2" '"pass":' 1 || fail "no pass before SIGHUP"
end_by_signal HUP

# A run-time error with the console on a terminal: the exit prompt waits for
# a key typed in the window, which is still up.
GRAVELBOUNCER_TEST_RAISE_ERROR=6 script -qefc "'$program' --scale 1 --no-sound" \
  "$work/terminal" >/dev/null 2>&1 </dev/null &
game_pid=$!
window=$(find_window) || no_window "window for the prompt" "$work/terminal"
wait_for_lines "$work/terminal" 'Hit any key to return to system' 1 || fail "no exit prompt"
kill -0 "$game_pid" 2>/dev/null || fail "the program did not wait at the prompt"
xdotool windowfocus --sync "$window"
# The prompt throws away keys typed during its pause, and nothing shows when
# that ends: a key is typed again until one answers (up to 10 s).
for _ in $(seq 50); do
  xdotool key space
  sleep 0.2
  kill -0 "$game_pid" 2>/dev/null || break
done
kill -0 "$game_pid" 2>/dev/null && fail "the key in the window did not answer the prompt"
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 1 ] || fail "exit status $status after the prompt, not 1"

echo "PASS"
