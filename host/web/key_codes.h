// SPDX-License-Identifier: GPL-2.0-or-later
// The browser's names of physical keys (KeyboardEvent.code) as the USB HID
// usages that the PC key table is keyed by.
#pragma once

#include <string_view>

#include "host/pc_keyboard.h"

namespace gb::host {

// usb::count for a name the table does not know: that key gives no key event.
KeyPosition key_position(std::string_view code);

}  // namespace gb::host
