// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker voice's output on the browser's audio thread.  The page
// renders the voice on its own thread, a block at a time as this asks for
// it (so the sample clock still drives the player), and this plays the
// blocks in turn.  It asks for the next block while `ahead` frames are still
// queued; a frame it has nothing for is silent.
class VoiceOutput extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.block = options.processorOptions.blockFrames;
    this.ahead = options.processorOptions.aheadFrames;
    this.queue = [];
    this.offset = 0;      // frames of queue[0] already played
    this.queued = 0;      // frames queued, less those played
    this.asked = 0;       // frames asked for and not yet come
    this.port.onmessage = (event) => {
      const samples = event.data;
      this.queue.push(samples);
      this.queued += samples.length;
      this.asked = Math.max(0, this.asked - this.block);
    };
    this.ask();
  }

  ask() {
    while (this.queued + this.asked < this.ahead + this.block) {
      this.asked += this.block;
      this.port.postMessage({ need: this.block });
    }
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let filled = 0;
    while (filled < out.length && this.queue.length > 0) {
      const head = this.queue[0];
      const n = Math.min(out.length - filled, head.length - this.offset);
      out.set(head.subarray(this.offset, this.offset + n), filled);
      filled += n;
      this.offset += n;
      this.queued -= n;
      if (this.offset === head.length) { this.queue.shift(); this.offset = 0; }
    }
    out.fill(0, filled);
    this.ask();
    return true;
  }
}

registerProcessor("gravelbouncer-voice", VoiceOutput);
