// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/page_signal.h"

#include <emscripten.h>

namespace gb::host {

namespace {

// Parks the waiting game as a promise's resolve function in gbPage.waits, one place per signal, so
// a signal has room for one waiter at a time.
EM_ASYNC_JS(void, page_wait_for_number, (int signal), {
  await new Promise(function(resolve) { gbPage.waits[signal] = resolve; });
});

// The place is emptied before the waiter resumes, and a signal that finds it empty is not
// remembered for a later wait.
EM_JS(void, page_signal_number, (int signal), {
  const resolve = gbPage.waits[signal];
  gbPage.waits[signal] = null;
  if (resolve) resolve();
});

}  // namespace

void page_wait_for(PageSignal signal) { page_wait_for_number(static_cast<int>(signal)); }

void page_signal(PageSignal signal) { page_signal_number(static_cast<int>(signal)); }

}  // namespace gb::host
