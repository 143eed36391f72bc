#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# The built Debian package, unpacked into a temporary root: its program runs
# headless from there, the desktop entry names a program and icons that the
# package holds, and the manual page describes every option of --help.
#
#   package_test.sh DEB APP_ID
#
# Exit status 77 (skipped) when the package has not been built.
set -u
deb=$1
app_id=$2
here=$(cd "$(dirname "$0")" && pwd)

[ -f "$deb" ] || { echo "SKIP: no $deb (scripts/package builds it)"; exit 77; }
command -v dpkg-deb >/dev/null 2>&1 || { echo "SKIP: dpkg-deb is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x $deb"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2' || fail "no SDL in Depends: $(dpkg-deb -f "$deb" Depends)"

# The program, headless, with a home of its own: it runs, and it reads and
# writes no settings there.
program=$root/usr/games/gravelbouncer
[ -x "$program" ] || fail "no /usr/games/gravelbouncer"
mkdir "$work/home"
HOME=$work/home XDG_CONFIG_HOME='' "$program" --headless --passes 200 --trace "$work/trace" \
  >"$work/out" 2>&1 || fail "the headless run failed: $(cat "$work/out")"
[ "$(grep -c '"pass":' "$work/trace")" -eq 200 ] || fail "the trace does not hold 200 passes"
[ -z "$(ls -A "$work/home")" ] || fail "a headless run left files in HOME: $(ls -A "$work/home")"

# The desktop entry: Exec runs a program of the package, Icon names its icons.
entry=$root/usr/share/applications/$app_id.desktop
[ -f "$entry" ] || fail "no desktop entry $app_id.desktop"
exec_path=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -n "$exec_path" ] && [ -x "$root$exec_path" ] || fail "Exec=$exec_path is not a program of the package"
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png
  [ -f "$png" ] || fail "Icon=$icon has no ${size}x$size icon"
  # The PNG header's width and height, big-endian, at bytes 16 to 23.
  dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
  [ "$dims" = "0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))" ] ||
    fail "$png is not $size by $size ($dims)"
done
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
  "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "the metainfo does not launch $app_id.desktop"

for doc in copyright changelog.gz README.md LICENSE; do
  [ -f "$root/usr/share/doc/gravelbouncer/$doc" ] || fail "no /usr/share/doc/gravelbouncer/$doc"
done
sh "$here/options_in_man_page.sh" "$program" "$root/usr/share/man/man6/gravelbouncer.6.gz" || exit 1
echo "PASS"
