#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Every long option that --help lists is described in the manual page, and
# the page names the settings file, so that the two cannot drift apart.
#
#   options_in_man_page.sh PROGRAM MANPAGE     (MANPAGE may be gzip-compressed)
set -u
program=$1
page=$2

help=$("$program" --help) || { echo "FAIL: $program --help failed"; exit 1; }
# The page's source writes a minus as \-.
text=$(gzip -dcf "$page" | sed 's/\\-/-/g') || { echo "FAIL: cannot read $page"; exit 1; }
options=$(printf '%s\n' "$help" | grep -o -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || { echo "FAIL: no long options in --help"; exit 1; }
missing=
for option in $options; do
  printf '%s\n' "$text" | grep -q -- "$option" || missing="$missing $option"
done
[ -z "$missing" ] || { echo "FAIL: not in the manual page:$missing"; exit 1; }
for name in "gravelbouncer/settings.ini"; do
  printf '%s\n' "$help" | grep -q "$name" || { echo "FAIL: --help does not name $name"; exit 1; }
  printf '%s\n' "$text" | grep -q "$name" || { echo "FAIL: the manual page does not name $name"; exit 1; }
done
echo "PASS: $(printf '%s\n' "$options" | wc -l) long options, all in the manual page"
