// SPDX-License-Identifier: GPL-2.0-or-later
// How the game waits on the page's one thread: it yields to the browser until
// a browser callback signals what it waits for.
#pragma once

namespace gb::host {

enum class PageSignal { tick = 0, key = 1 };

// Yields to the browser until the signal is given (once per wait).
void page_wait_for(PageSignal signal);
// Ends the wait for this signal, if one is waiting; nothing otherwise.
void page_signal(PageSignal signal);

}  // namespace gb::host
