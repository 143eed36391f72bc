// SPDX-License-Identifier: GPL-2.0-or-later
"use strict";
// The page's own controls: the bar's sound and picture settings, the
// on-screen keys of a touch screen, gamepads through the Gamepad API, Esc
// kept for the game in fullscreen, and the screen kept awake while the
// program plays.  Keys reach the program through its gb_page_* functions,
// which say when a held arrow repeats next.
(function() {
  const byId = (id) => document.getElementById(id);

  // ---- the bar ----------------------------------------------------------------------------
  const values = gbSettings.values;
  const mute = byId("mute"), volume = byId("volume"), speaker = byId("speaker");
  const square = byId("square"), scaling = byId("scaling");
  function showSettings() {
    mute.setAttribute("aria-pressed", String(values.mute));
    mute.textContent = values.mute ? "Sound off" : "Sound on";
    volume.value = String(Math.round(values.volume * 100));
    speaker.value = values.speaker;
    square.checked = values.square;
    scaling.value = values.scaling;
    document.getElementById("stage").classList.toggle("square", values.square);
  }
  showSettings();
  // A control keeps no focus, so that the keys typed after it go to the game.
  const settle = (event) => event.currentTarget.blur();
  mute.addEventListener("click", (event) => { settle(event); gbSettings.set("mute", !values.mute); });
  volume.addEventListener("input", () => gbSettings.set("volume", Number(volume.value) / 100));
  volume.addEventListener("change", settle);
  speaker.addEventListener("change", (event) => { settle(event); gbSettings.set("speaker", speaker.value); });
  square.addEventListener("change", (event) => { settle(event); gbSettings.set("square", square.checked); });
  scaling.addEventListener("change", (event) => { settle(event); gbSettings.set("scaling", scaling.value); });
  gbSettings.listen((name, value) => {
    showSettings();
    if (name === "speaker") call("gb_page_speaker", value === "clean" ? 1 : 0);
  });

  // ---- into the program ---------------------------------------------------------------------
  let repeatTimer = 0;
  // Calls the program, if it runs, and waits for the next repeat it names.
  function call(name, ...args) {
    const f = window.Module && Module["_" + name];
    if (typeof f !== "function" || gbPage.status !== null) return;
    const next = f(...args);
    if (typeof next === "number") repeatAt(next);
  }
  function repeatAt(next) {
    clearTimeout(repeatTimer);
    if (next < 0) return;
    repeatTimer = setTimeout(() => call("gb_page_repeat", performance.now()),
                             Math.max(0, next - performance.now()));
  }

  // ---- touch ----------------------------------------------------------------------------------
  // The controls' numbers in the program (OnScreenControl).
  const controls = { Left: 0, Right: 1, Up: 2, Down: 3, Esc: 4, Enter: 5 };
  const tap = 6;
  const body = document.body;
  function touchSeen() {
    if (body.classList.contains("touch")) return;
    body.classList.add("touch");
    byId("controls").hidden = false;
  }
  if (matchMedia("(pointer: coarse)").matches) touchSeen();
  addEventListener("pointerdown", (event) => { if (event.pointerType === "touch") touchSeen(); }, true);

  // Each button is held by its own finger: holding Right while Enter is tapped works.
  for (const button of document.querySelectorAll("#controls button")) {
    const control = controls[button.getAttribute("aria-label")];
    let fingers = 0;
    const press = (event) => {
      event.preventDefault();
      button.setPointerCapture?.(event.pointerId);
      if (fingers++ === 0) {
        button.classList.add("held");
        call("gb_page_control", control, 1, performance.now());
      }
    };
    const lift = (event) => {
      if (fingers === 0) return;
      event.preventDefault();
      if (--fingers === 0) {
        button.classList.remove("held");
        call("gb_page_control", control, 0, performance.now());
      }
    };
    button.addEventListener("pointerdown", press);
    button.addEventListener("pointerup", lift);
    button.addEventListener("pointercancel", lift);
    button.addEventListener("contextmenu", (event) => event.preventDefault());
  }
  // A tap on the picture: a key for the pages that wait for any key.
  byId("view").addEventListener("pointerdown", (event) => {
    if (event.button > 0) return;
    call("gb_page_control", tap, 1, performance.now());
    call("gb_page_control", tap, 0, performance.now());
  });

  // ---- gamepads -----------------------------------------------------------------------------------
  // The standard layout's buttons in the order of the program's PadButton:
  // D-pad up, down, left, right, A, B, Start, Back.
  const padButtons = [12, 13, 14, 15, 0, 1, 9, 8];
  const seen = new Map();  // pad index: what it held at the last look
  let polling = false;
  function lookAtPads() {
    const now = performance.now();
    const pads = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
    const present = new Set();
    for (const pad of pads) {
      if (!pad || !pad.connected || pad.index >= 8) continue;
      present.add(pad.index);
      const last = seen.get(pad.index) ?? { buttons: [], axes: [] };
      const buttons = padButtons.map((i) => Boolean(pad.buttons[i]?.pressed));
      const axes = [0, 1].map((i) => Math.round(Math.max(-1, Math.min(1, pad.axes[i] ?? 0)) * 32767));
      buttons.forEach((down, b) => {
        if (down !== (last.buttons[b] ?? false)) call("gb_page_pad_button", pad.index, b, down ? 1 : 0, now);
      });
      axes.forEach((value, a) => {
        if (value !== (last.axes[a] ?? 0)) call("gb_page_pad_axis", pad.index, a, value, now);
      });
      seen.set(pad.index, { buttons, axes });
    }
    for (const index of seen.keys()) {
      if (!present.has(index)) { seen.delete(index); call("gb_page_pad_unplug", index); }
    }
    polling = seen.size > 0;
    if (polling) requestAnimationFrame(lookAtPads);
  }
  // The Gamepad API reports presses only when asked: a pad is looked at every
  // animation frame while one is plugged in.
  addEventListener("gamepadconnected", () => { if (!polling) { polling = true; requestAnimationFrame(lookAtPads); } });

  // ---- fullscreen -----------------------------------------------------------------------------------
  // Esc is the game's menu.  Where the browser lets the page lock it, it
  // reaches the game in fullscreen, and holding it leaves fullscreen.
  const leave = byId("leave-hint");
  let hintTimer = 0;
  document.addEventListener("fullscreenchange", async () => {
    clearTimeout(hintTimer);
    leave.hidden = true;
    if (!document.fullscreenElement) {
      navigator.keyboard?.unlock?.();
      return;
    }
    let locked = false;
    try {
      if (navigator.keyboard?.lock) { await navigator.keyboard.lock(["Escape"]); locked = true; }
    } catch {
      // Refused: Esc leaves fullscreen at once, as the browser has it.
    }
    leave.textContent = locked ? "Hold Esc, or press Alt+Enter, to leave fullscreen"
                               : "Esc or Alt+Enter leaves fullscreen";
    leave.hidden = false;
    hintTimer = setTimeout(() => { leave.hidden = true; }, 4000);
  });

  // ---- the screen kept awake ------------------------------------------------------------------------
  let awake = null;
  let playing = false;
  async function keepAwake() {
    if (!playing || awake !== null || document.visibilityState !== "visible" || !navigator.wakeLock) return;
    try {
      awake = await navigator.wakeLock.request("screen");
      awake.addEventListener("release", () => { awake = null; });
    } catch {
      awake = null;  // refused (low battery, a hidden page): the screen may sleep
    }
  }
  document.addEventListener("gravelbouncer-live", () => { playing = true; keepAwake(); });
  document.addEventListener("gravelbouncer-ended", () => {
    playing = false;
    clearTimeout(repeatTimer);
    awake?.release();
  });
  // The browser lets the lock go when the page is hidden; it is taken again on return.
  document.addEventListener("visibilitychange", keepAwake);
})();
