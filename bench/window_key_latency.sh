#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Key-to-present latency of the real window on a virtual X server: xdotool
# types RATE keys a second for SECONDS, in the menu (Down, Up, ...) or in play
# (Left, Right, ...), and the game's --stats tell the latency and the frame
# times; the processor time of the game's process comes first.
#
#   window_key_latency.sh PROGRAM menu|play RATE SECONDS [fixed] [GAME OPTION ...]
#
# Keys come at random moments around the rate, so that they fall evenly over
# the frame.  'fixed' types them at exactly the rate instead: a rate that
# divides 60 (4 or 10 a second) then puts every key of a run at the same
# moment of its frame, and the run's mean tells that moment, not the latency.
set -eu
program=$1 mode=$2 rate=$3 seconds=$4
shift 4
fixed=no
if [ "${1:-}" = fixed ]; then fixed=yes; shift; fi

. "$(dirname "$0")/../tools/xvfb_session.sh"
start_xvfb 1920x1080x24
export HOME="$work" XDG_CONFIG_HOME="$work"

"$program" --passes $(((seconds + 5) * 60)) --no-sound --stats --trace "$work/trace" "$@" \
  2>"$work/stderr" &
game_pid=$!
for _ in $(seq 100); do
  grep -q '"kind":"menu"' "$work/trace" 2>/dev/null && break
  sleep 0.1
done
window=$(xdotool search --onlyvisible --name '^GRAVELBOUNCER$' | head -n 1)
xdotool windowfocus --sync "$window"
if [ "$mode" = play ]; then
  xdotool key Escape
  sleep 0.3
  first=Left second=Right
else
  first=Down second=Up
fi
count=$((rate * seconds))
ticks=$(getconf CLK_TCK)
cpu_before=$(awk '{print $14 + $15}' "/proc/$game_pid/stat")
start=$(date +%s.%N)
if [ "$fixed" = yes ]; then
  keys=$(for i in $(seq "$count"); do [ $((i % 2)) = 1 ] && echo $first || echo $second; done)
  # shellcheck disable=SC2086
  xdotool key --delay $((1000 / rate)) $keys
else
  for i in $(seq "$count"); do
    [ $((i % 2)) = 1 ] && key=$first || key=$second
    xdotool key "$key"
    sleep "$(awk -v r="$rate" -v s="$i$$" 'BEGIN { srand(s); print (0.5 + rand()) / r }')"
  done
fi
cpu_after=$(awk '{print $14 + $15}' "/proc/$game_pid/stat")
end=$(date +%s.%N)
wait "$game_pid"
game_pid=
awk -v c="$((cpu_after - cpu_before))" -v t="$ticks" -v a="$start" -v b="$end" \
  'BEGIN { printf "processor: %.2f%% of one core while typing\n", 100 * c / t / (b - a) }'
grep -E '^(frame time|key to present)' "$work/stderr"
