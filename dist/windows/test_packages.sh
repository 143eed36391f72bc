#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Tests the Windows zip and installer under wine, in a fresh wine prefix of
# their own in build/:
#   the zip holds the program, README.txt and LICENSE.txt with CR LF, and
#   nothing else, and the program in it runs;
#   setup.exe /S installs for this user alone, with the Start menu shortcut and
#   the entry in Apps & features; the installed program plays the recorded
#   run of lost balls to its digests, and its window plays under wine on a
#   virtual X server (its picture kept as build/package-checks/installed-window.png);
#   uninstall.exe /S takes away every file and key it made and leaves the
#   user's settings.
#
#   dist/windows/test_packages.sh ZIP SETUP
set -euo pipefail
zip_file=$(realpath "$1")
setup=$(realpath "$2")
cd "$(dirname "$0")/../.."
source_dir=$PWD

work=$(mktemp -d "$PWD/build/windows-package-test.XXXXXX")
trap 'WINEPREFIX=$work/wine wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEPREFIX=$work/wine
run() { "$source_dir/scripts/wine-run" "$@"; }
fail() { echo "test_packages: $*" >&2; exit 1; }
# A Windows folder of the user as this machine's path.
folder() { winepath -u "$(run cmd /c echo "%$1%" | tr -d '\r')" 2>/dev/null | sed 's:/$::'; }
# The recorded run of lost balls through a program, against its digests.
plays_recorded_run() {
  printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$source_dir/scripts/wine-run" "$1" >"$work/program"
  chmod +x "$work/program"
  cmake -DPROGRAM="$work/program" -DPASSES=900 -DKEYS="$source_dir/app/tests/runs/lost_balls.keys" \
    -DDIGESTS="$source_dir/app/tests/runs/lost_balls.digests" -DWORK="$work/run" \
    -P "$source_dir/app/tests/recorded_run.cmake"
}

echo "== the zip"
listed=$(unzip -Z1 "$zip_file" | sort | tr '\n' ' ')
[ "$listed" = "LICENSE.txt README.txt gravelbouncer.exe " ] || fail "the zip holds: $listed"
unzip -q "$zip_file" -d "$work/unzipped"
for text in README.txt LICENSE.txt; do
  lines=$(wc -l <"$work/unzipped/$text")
  [ "$(grep -c $'\r$' "$work/unzipped/$text")" -eq "$lines" ] || fail "$text has lines without CR LF"
done
run "$work/unzipped/gravelbouncer.exe" --version >/dev/null || fail "the unzipped program does not start"

echo "== the installer"
run "$setup" /S
wineserver -w
programs=$(folder LOCALAPPDATA)/Programs/GRAVELBOUNCER
start_menu=$(folder APPDATA)/Microsoft/Windows/Start\ Menu/Programs
for file in gravelbouncer.exe README.txt LICENSE.txt uninstall.exe; do
  [ -f "$programs/$file" ] || fail "$programs/$file was not installed"
done
[ -f "$start_menu/GRAVELBOUNCER.lnk" ] || fail "no Start menu shortcut in $start_menu"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\gravelbouncer'
for value in DisplayName DisplayVersion Publisher DisplayIcon UninstallString EstimatedSize; do
  run reg query "$key" /v "$value" >/dev/null 2>&1 || fail "the uninstall key has no $value"
done
plays_recorded_run "$programs/gravelbouncer.exe"
# The window needs wine's desktop on the test's X display: the one the
# commands above started without a display must be gone first.
wineserver -w
mkdir -p build/package-checks
sh app/tests/windows_window_test.sh "$work/program" "$PWD/build/package-checks/installed-window.png" ||
  fail "the installed program's window does not play"

echo "== the uninstaller"
settings=$(folder APPDATA)/gravelbouncer/settings.ini
mkdir -p "$(dirname "$settings")"
echo "scale = 2" >"$settings"
run "$programs/uninstall.exe" /S
# The silent uninstaller runs from a copy of itself and returns at once.
wineserver -w
[ ! -e "$programs" ] || fail "$programs is still there: $(ls -A "$programs")"
[ ! -e "$start_menu/GRAVELBOUNCER.lnk" ] || fail "the Start menu shortcut is still there"
! run reg query "$key" >/dev/null 2>&1 || fail "the uninstall key is still there"
[ "$(cat "$settings")" = "scale = 2" ] || fail "the user's settings were not kept"
echo "test_packages: the zip and the installer pass"
