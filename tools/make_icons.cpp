// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the game's icon at every size a desktop looks for, as
// DIR/NxN/apps/NAME.png, the layout of an icon theme.
//
//   make_icons DIR NAME
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "game/icon.h"
#include "host/png_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icons DIR NAME\n");
    return 2;
  }
  try {
    for (const int size : gb::game::icon_sizes) {
      const std::string side = std::to_string(size);
      const std::filesystem::path dir = std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
      std::filesystem::create_directories(dir);
      gb::host::write_indexed_png((dir / (std::string(argv[2]) + ".png")).string(), size, size,
                                  gb::game::icon_pixels(size));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_icons: %s\n", e.what());
    return 1;
  }
  return 0;
}
