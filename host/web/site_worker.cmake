# SPDX-License-Identifier: GPL-2.0-or-later
# Writes the site's service worker: the list of the site's files, and a
# build name drawn from their contents, so that every build that changes a
# file is a new worker with a cache of its own.
#
#   cmake -DSITE=DIR -DFILES=a,b,... -DTEMPLATE=sw.js.in -P site_worker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(contents "")
set(names "./")
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND contents "${file} ${digest}\n")
  string(APPEND names ",${file}")
endforeach()
string(SHA256 build "${contents}")
string(SUBSTRING "${build}" 0 16 GB_SITE_BUILD)
set(GB_SITE_FILES "${names}")
# Written under a partial name and renamed whole, so a broken build leaves no half worker.
configure_file(${TEMPLATE} ${SITE}/sw.js.partial @ONLY)
file(RENAME ${SITE}/sw.js.partial ${SITE}/sw.js)
