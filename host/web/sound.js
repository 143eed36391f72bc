// SPDX-License-Identifier: GPL-2.0-or-later
"use strict";
// The speaker voice's way to the browser's audio output.  Where the browser
// has AudioWorklet, a worklet on the audio thread plays the blocks that the
// page renders; elsewhere a ScriptProcessorNode asks the page for each block
// on the page's own thread.  Either way the rendering of a block delivers
// the player's ticks that fall in it.
const gbVoice = (function() {
  const self = { kind: null, testSignal: null };

  // A test may ask for one of the two by window.gravelbouncerAudio
  // ("worklet" or "script-processor").
  function wanted(audio) {
    const asked = window.gravelbouncerAudio;
    if (asked === "script-processor" || !audio.audioWorklet || !window.AudioWorkletNode) return "script-processor";
    return "worklet";
  }

  function scriptProcessor(audio, blockFrames, produce, into) {
    const node = audio.createScriptProcessor(blockFrames, 0, 1);
    node.onaudioprocess = (event) => {
      const out = event.outputBuffer.getChannelData(0);
      if (audio.state !== "running") { out.fill(0); return; }
      out.set(produce(out.length));
    };
    node.connect(into);
    self.kind = "script-processor";
  }

  async function worklet(audio, blockFrames, produce, into) {
    await audio.audioWorklet.addModule("voice_worklet.js");
    const node = new AudioWorkletNode(audio, "gravelbouncer-voice", {
      numberOfInputs: 0, outputChannelCount: [1],
      processorOptions: { blockFrames, aheadFrames: blockFrames },
    });
    node.port.onmessage = (event) => {
      if (audio.state !== "running") {
        node.port.postMessage(new Float32Array(event.data.need));
        return;
      }
      const samples = new Float32Array(produce(event.data.need));  // a copy: the view is the program's memory
      node.port.postMessage(samples, [samples.buffer]);
    };
    node.connect(into);
    self.kind = "worklet";
  }

  // Connects the voice, rendered by produce(frames), to the node `into`.
  // A test may set self.testSignal to a function that fills each block in
  // the voice's place (the ticks still come from the rendering), so that it
  // can tell on the output where samples went missing.
  self.connect = function(audio, blockFrames, render, into) {
    const produce = (frames) => {
      const out = render(frames);
      if (self.testSignal) self.testSignal(out);
      return out;
    };
    if (wanted(audio) === "script-processor") {
      scriptProcessor(audio, blockFrames, produce, into);
      return;
    }
    worklet(audio, blockFrames, produce, into).catch(() => scriptProcessor(audio, blockFrames, produce, into));
  };
  return self;
})();
