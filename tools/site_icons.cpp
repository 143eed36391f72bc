// SPDX-License-Identifier: GPL-2.0-or-later
// Draws the page's icons with the game's own icon code, as make_icons draws
// the desktop's, and writes them as PNG files into the site: the favicon,
// the web app's icon at 192 pixels, and at 512 a maskable one, whose picture
// keeps inside the circle that a launcher may cut it to (one icon at 512
// keeps the site within its size).  Built for
// node, which runs it at build time and whose zlib packs the pixels.
//
//   site_icons DIR
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/ports/display.h"
#include "game/icon.h"

namespace {

// The share of a maskable icon, from its middle, that a launcher always
// shows: the picture is drawn within it, on the icon's own green field.
constexpr int maskable_size = 512;
constexpr int maskable_picture = 320;

EM_JS(int, write_indexed_png, (const char* path, int size, const std::uint8_t* pixels, const std::uint8_t* rgb), {
  const fs = require("fs");
  const zlib = require("zlib");
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xFFFFFFFF;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  };
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, "latin1");
    Buffer.from(data).copy(out, 8);
    out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 3, 0, 0, 0], 8);  // 8 bits, palette colours, no interlace
  // Each row after its filter byte 0 (none).
  const rows = Buffer.alloc(size * (size + 1));
  for (let y = 0; y < size; y++) rows.set(HEAPU8.subarray(pixels + y * size, pixels + (y + 1) * size), y * (size + 1) + 1);
  const file = Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header),
                              chunk("PLTE", HEAPU8.subarray(rgb, rgb + 48)),
                              chunk("IDAT", zlib.deflateSync(rows, { level: 9 })), chunk("IEND", [])]);
  try {
    fs.writeFileSync(UTF8ToString(path), file);
    return 1;
  } catch (error) {
    console.error("site_icons: " + error.message);
    return 0;
  }
});

bool write_icon(const std::string& path, int size, const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> rgb;
  for (const gb::ports::Rgb& c : gb::ports::default_palette) rgb.insert(rgb.end(), {c.red, c.green, c.blue});
  return write_indexed_png(path.c_str(), size, pixels.data(), rgb.data()) == 1;
}

std::vector<std::uint8_t> maskable_icon() {
  constexpr int field = 2;  // the icon's green
  std::vector<std::uint8_t> pixels(maskable_size * maskable_size, field);
  const std::vector<std::uint8_t> picture = gb::game::icon_pixels(maskable_picture);
  constexpr int margin = (maskable_size - maskable_picture) / 2;
  for (int y = 0; y < maskable_picture; ++y) {
    for (int x = 0; x < maskable_picture; ++x)
      pixels[(y + margin) * maskable_size + x + margin] = picture[y * maskable_picture + x];
  }
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: site_icons DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const bool written = write_icon(dir + "/favicon.png", 32, gb::game::icon_pixels(32)) &&
                       write_icon(dir + "/icon-192.png", 192, gb::game::icon_pixels(192)) &&
                       write_icon(dir + "/icon-maskable-512.png", maskable_size, maskable_icon());
  return written ? 0 : 1;
}
