#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Checks that every source file includes only across the arrows of the tree.

    app -> game -> console -> console/ports <- host

game and console never see a host; a host sees the ports and the keyboard
buffer it types into, and the shared parts in host/ never see one host's
folder.  A host's own folder is private to it, but for the headers the
entry points build it from.  Tests, benchmarks, fuzzers and tools may use
any library, and the test fakes in testing/, but no host's private header
from outside its folder.

    layering.py ROOT         checks the tree at ROOT; exit 1 with a line per
                             include across an arrow
    layering.py --self-test  plants an include across each arrow in a small
                             tree of its own and checks that each is caught
"""

import os
import re
import sys
import tempfile

SOURCE_ENDINGS = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# The headers of each host that the entry points and other hosts' users may
# include; the rest of its folder is the host's own.
HOST_INTERFACES = {
    "host/sdl": {"window.h", "audio.h", "quiet_libraries.h"},
    "host/web": {"page_display.h", "page_input.h", "page_sound.h", "page_signal.h", "memory_file.h"},
    "host/headless": {"headless_display.h", "rendered_speaker.h"},
    # The Windows forms of the shared host parts: the toolchain puts
    # posix_files.h before every source itself, and nothing outside the folder
    # includes any of it.
    "host/windows": set(),
}

# What a host may see of the console besides its ports.
HOST_CONSOLE_HEADERS = {"console/key_buffer.h"}

# Folders whose files only test, measure or build: they may use any library.
CHECKING_PARTS = ("tests", "fuzz")
CHECKING_ROOTS = ("bench", "tools", "testing")


def is_checking(path):
    parts = path.split("/")
    return parts[0] in CHECKING_ROOTS or any(p in CHECKING_PARTS for p in parts)


def host_folder(path):
    """The host folder (host/sdl) that path lies in, or None for shared host parts."""
    parts = path.split("/")
    if len(parts) >= 3 and parts[0] == "host" and parts[1] not in CHECKING_PARTS:
        return "host/" + parts[1]
    return None


def private_host_header(included, including):
    """Why `included` is a host's private header that `including` may not use, or None."""
    folder = host_folder(included)
    if folder is None or folder not in HOST_INTERFACES:
        return None
    if including.startswith(folder + "/"):
        return None
    if os.path.basename(included) in HOST_INTERFACES[folder] and "/" not in included[len(folder) + 1:]:
        return None
    return "a private header of " + folder


def crossing(including, included):
    """Why including -> included goes against an arrow, or None."""
    private = private_host_header(included, including)
    if private:
        return private
    if included.startswith("testing/") and not is_checking(including):
        return "test support outside a test"
    if is_checking(including):
        return None
    area = including.split("/")[0]
    target = included.split("/")[0]
    if including.startswith("console/ports/"):
        return None if included.startswith("console/ports/") else "a port that sees beyond the ports"
    if area == "console":
        return None if target == "console" else "console -> " + target
    if area == "game":
        return None if target in ("game", "console") else "game -> " + target
    if area == "host":
        if included.startswith("console/ports/") or included in HOST_CONSOLE_HEADERS:
            return None
        if target != "host":
            return "host -> " + target
        own = host_folder(including)
        other = host_folder(included)
        if other is not None and other != own:
            return ("shared host part -> " if own is None else own + " -> ") + other
        return None
    return None


def includes(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".") and d not in ("build", "node_modules")]
        for name in sorted(files):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if match:
                        yield relative, number, match.group(1)


def check(root):
    faults = []
    for including, number, included in includes(root):
        if not os.path.exists(os.path.join(root, included)):
            continue  # a generated header, or one beside the file
        why = crossing(including, included)
        if why:
            faults.append(f"{including}:{number}: includes {included}: {why}")
    return faults


# One include across each arrow, and one that is allowed beside it.
PLANTS = [
    ("game/loop.cpp", "host/sdl/window.h", True),
    ("console/screen.cpp", "host/write_whole.h", True),
    ("console/ports/display.h", "console/screen.h", True),
    ("console/screen.cpp", "game/state.h", True),
    ("host/write_whole.cpp", "host/sdl/window.h", True),
    ("host/web/page_input.cpp", "host/sdl/gamepad.h", True),
    ("host/web/page_input.cpp", "console/screen.h", True),
    ("app/window_run.cpp", "host/sdl/video.h", True),
    ("bench/window_cost.cpp", "host/sdl/window_input.h", True),
    ("app/play.cpp", "testing/temp_dir.h", True),
    ("app/main.cpp", "host/windows/wide_path.h", True),
    ("app/tests/windows_settings_test.cpp", "host/windows/posix_files.h", True),
    ("host/file_identity.cpp", "host/windows/wide_path.h", True),
    ("app/window_run.cpp", "host/sdl/window.h", False),
    ("host/sdl/window.cpp", "host/sdl/video.h", False),
    ("host/sdl/tests/window_test.cpp", "host/sdl/video.h", False),
    ("host/windows/file_identity_windows.cpp", "host/windows/wide_path.h", False),
    ("host/web/page_input.cpp", "console/key_buffer.h", False),
    ("game/loop.cpp", "console/screen.h", False),
    ("bench/window_cost.cpp", "testing/virtual_pad.h", False),
]


def self_test():
    wrong = []
    for including, included, caught in PLANTS:
        with tempfile.TemporaryDirectory() as root:
            for path in (including, included):
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                open(os.path.join(root, path), "a").close()
            with open(os.path.join(root, including), "w") as source:
                source.write(f'#include "{included}"\n')
            faults = check(root)
            if bool(faults) != caught:
                wrong.append(f"{including} -> {included}: {'missed' if caught else 'refused'} {faults}")
    for line in wrong:
        print("layering self-test:", line)
    return 1 if wrong else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults = check(argv[1])
    for line in faults:
        print(line)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
