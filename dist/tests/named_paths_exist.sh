#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Every file and folder of the source tree that the README, the packaging
# notes or the manual page names exists, so that a renamed script or CI job
# cannot leave a newcomer with a path that is not there.  A path counts when
# it starts a word with one of the tree's top folders; what a build makes
# (build/...) and paths inside it are not the tree's.
#
#   named_paths_exist.sh SOURCE_DIR DOCUMENT...
set -u
source_dir=$1
shift
top='(\.ci|app|bench|cmake|console|dist|docs|game|host|scripts|testing|tools)'
missing=
count=0
for document in "$@"; do
  [ -r "$document" ] || { echo "FAIL: cannot read $document"; exit 1; }
  # The manual page's source writes a minus as \- and changes fonts with \f.
  paths=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\&//g' "$document" |
    grep -oE "(^|[][ \`'\"(|])$top/[A-Za-z0-9_./-]*" |
    sed -E "s/^[][ \`'\"(|]//; s/[.]+\$//" | sort -u)
  for path in $paths; do
    count=$((count + 1))
    [ -e "$source_dir/$path" ] || missing="$missing
  $path (named in $(basename "$document"))"
  done
done
[ -z "$missing" ] || { echo "FAIL: these paths are not in the source tree:$missing"; exit 1; }
[ "$count" -gt 0 ] || { echo "FAIL: no paths found, so nothing was checked"; exit 1; }
echo "PASS: $count named paths, all in the source tree"
