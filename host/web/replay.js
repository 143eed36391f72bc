// SPDX-License-Identifier: GPL-2.0-or-later
// The page's replays and recordings: the key script downloaded as bytes,
// within a size limit and a stall time; the trace and the recording read
// from the program's memory; "Save recording" as a key script file.
"use strict";
const gbReplay = (function() {
  const replay = { traceText: () => null, recordingText: () => null, failure: null };
  const decoder = new TextDecoder();

  // Text of the program's memory at data, as long as the size_t at size says.
  function memoryText(data, size) {
    return () => decoder.decode(HEAPU8.subarray(data, data + HEAPU32[size >> 2]));
  }

  replay.offerTrace = function(data, size) { replay.traceText = memoryText(data, size); };

  // The recording so far, ended with the passes begun while the game goes on
  // (once it has ended, the recording has its own 'end N').
  replay.offerRecording = function(data, size, passes) {
    const text = memoryText(data, size);
    replay.recordingText = function() {
      const begun = HEAPU32[passes >> 2] + HEAPU32[(passes >> 2) + 1] * 4294967296;
      if (gbPage.status !== null) return text();
      return begun > 0 ? text() + "end " + begun + "\n" : null;
    };
  };

  function fileTime() {
    const two = (n) => String(n).padStart(2, "0");
    const d = new Date();
    return d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + "-" +
           two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds());
  }

  replay.saveRecording = function() {
    const text = replay.recordingText();
    if (text === null) return;
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
    link.download = "gravelbouncer-" + fileTime() + ".keys";
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  };

  // The bytes at url, or null with the reason in replay.failure: the length
  // the server gives and the bytes as they come are held to `limit`, and a
  // download that sends nothing for stallMs ends.
  replay.download = async function(url, limit, stallMs) {
    const controller = new AbortController();
    let timer = 0;
    let stalled = false;
    const waitForData = () => {
      clearTimeout(timer);
      timer = setTimeout(() => { stalled = true; controller.abort(); }, stallMs);
    };
    const tooLong = (bytes) => new Error("the key script is " + bytes + " bytes or more, longer than " +
                                         limit + " bytes");
    try {
      waitForData();
      const response = await fetch(url, { signal: controller.signal });
      if (!response.ok) throw new Error(response.status + " " + response.statusText);
      const declared = Number(response.headers.get("Content-Length"));
      if (declared > limit) throw tooLong(declared);
      const reader = response.body.getReader();
      const parts = [];
      let total = 0;
      for (;;) {
        waitForData();
        const { done, value } = await reader.read();
        if (done) break;
        total += value.length;
        if (total > limit) throw tooLong(total);
        parts.push(value);
      }
      const bytes = new Uint8Array(total);
      let at = 0;
      for (const part of parts) { bytes.set(part, at); at += part.length; }
      gbPage.replayStarted = performance.now();  // a replay's speed is timed from here
      return bytes;
    } catch (error) {
      replay.failure = stalled ? "the download stalled: no data for " + stallMs / 1000 + " s" : error.message;
      return null;
    } finally {
      clearTimeout(timer);
      controller.abort();
    }
  };
  return replay;
})();
