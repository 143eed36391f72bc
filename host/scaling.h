// SPDX-License-Identifier: GPL-2.0-or-later
// How a window scales the page to its size: the player's choice, which the
// command line and the settings file name and the window carries out.
#pragma once

namespace gb::host {

enum class Scaling {
  automatic,  // sharp, but nearest on a renderer that draws on the processor
  sharp,      // whole numbers with nearest neighbour, then linear to the exact size
  nearest,    // nearest neighbour straight to the window's size
};

}  // namespace gb::host
