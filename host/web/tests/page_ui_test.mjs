// SPDX-License-Identifier: GPL-2.0-or-later
// The page as players use it, in the machine's own Chromium, headless: a
// phone played by touch alone, the controls in portrait and landscape, the
// site installable and played offline, settings kept across a reload, a
// gamepad, even pixels at three sizes, the site's size, and a clear message
// where the program cannot load.  Each check keeps a screenshot in SHOTS_DIR.
//
//   node page_ui_test.mjs SITE_DIR SHOTS_DIR [--measure]
//
// --measure also measures the gaps in the sound while the page's thread is
// busy, through the AudioWorklet and through the ScriptProcessorNode.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { KnownDevices } from "puppeteer-core";
import { assert, canvasSummary, check, finish, launch, serve, waitCanvas } from "./page_harness.mjs";

const [siteArg, shotsArg, ...flags] = process.argv.slice(2);
const measuring = flags.includes("--measure");
if (!siteArg || !shotsArg) {
  console.error("usage: node page_ui_test.mjs SITE_DIR SHOTS_DIR");
  process.exit(2);
}
const siteDir = path.resolve(siteArg);
const shots = path.resolve(shotsArg);
fs.mkdirSync(shots, { recursive: true });
const work = fs.mkdtempSync(path.join(os.tmpdir(), "gravelbouncer-page-ui-"));

const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const landscapePhone = { ...phone, width: 844, height: 390, isLandscape: true };

async function phonePage(browser, base, viewport = phone) {
  const page = await browser.newPage();
  await page.emulate({ viewport, userAgent: KnownDevices["iPhone 13"].userAgent });
  await page.goto(base + "/index.html");
  await page.waitForFunction(() => gbPage.firstFrameMs !== null, { timeout: 10000 });
  return page;
}

const shoot = (page, name) => page.screenshot({ path: path.join(shots, name + ".png") });

// ---- what the game shows --------------------------------------------------------------

// The help page's yellow text, the about page's light green one, and the
// field's green, which neither page shows.
function pageColours(page) {
  return page.evaluate(() => {
    const data = document.getElementById("screen").getContext("2d").getImageData(0, 0, 320, 200).data;
    const counts = { yellow: 0, lightGreen: 0, green: 0 };
    for (let i = 0; i < data.length; i += 4) {
      const c = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      if (c === 0xFFFF55) counts.yellow++;
      if (c === 0x55FF55) counts.lightGreen++;
      if (c === 0x00AA00) counts.green++;
    }
    return counts;
  });
}

async function waitFor(page, test, what, timeout = 10000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const colours = await pageColours(page);
    if (test(colours)) return colours;
    if (Date.now() > deadline) throw new Error(what + ": not seen; " + JSON.stringify(colours));
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// ---- touch ----------------------------------------------------------------------------

async function centreOf(page, name) {
  const box = await (await page.$(`#controls button[aria-label="${name}"]`)).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}
async function tapControl(page, name) {
  const at = await centreOf(page, name);
  await page.touchscreen.tap(at.x, at.y);
}
async function tapPicture(page) {
  const box = await (await page.$("#view")).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}
// Presses Up or Down (press("Up"), press("Down")) until the menu's marker
// stands before item n.
async function markItem(page, n, press) {
  let menu = await waitCanvas(page, (s) => s.menuBox > 0.8 && s.marker !== null, "the menu");
  for (let i = 0; i < 4 && menu.marker !== n; i++) {
    const from = menu.marker;
    await press(menu.marker < n ? "Down" : "Up");
    menu = await waitCanvas(page, (s) => s.marker !== null && s.marker !== from, "the marker moving");
  }
  assert(menu.marker === n, "the marker never reached item " + n);
}

async function touchPlay(browser, base) {
  const page = await phonePage(browser, base);
  await check("a phone plays the whole game by touch alone", async () => {
    assert(await page.evaluate(() => !document.getElementById("controls").hidden), "no on-screen controls");
    for (const name of ["Left", "Right", "Up", "Down", "Esc", "Enter"])
      assert(await page.$(`::-p-aria(${name})`) !== null, "no control named " + name);
    await waitCanvas(page, (s) => s.menuBox > 0.8, "the menu");
    await tapControl(page, "Enter");
    let s = await waitCanvas(page, (s) => s.menuBox < 0.5 && s.paddleX !== null, "the playing field");
    await shoot(page, "touch-playing");
    // A held arrow repeats: one press and a second's repeats move the paddle far.
    const start = s.paddleX;
    const left = await centreOf(page, "Left");
    const finger = await page.touchscreen.touchStart(left.x, left.y);
    await new Promise((resolve) => setTimeout(resolve, 1200));
    await finger.end();
    s = await waitCanvas(page, (s) => s.paddleX !== null && s.paddleX < start - 40, "the paddle far to the left");
    const held = s.paddleX;
    // Two fingers: Right held while Esc is tapped.
    const right = await centreOf(page, "Right");
    const esc = await centreOf(page, "Esc");
    const first = await page.touchscreen.touchStart(right.x, right.y);
    await waitCanvas(page, (s) => s.paddleX !== null && s.paddleX > held, "the paddle to the right");
    const second = await page.touchscreen.touchStart(esc.x, esc.y);
    await second.end();
    await first.end();
    await waitCanvas(page, (s) => s.menuBox > 0.8, "the menu after Esc with Right held");
    // The taps went into the game's key buffer as keys do, so the recording
    // holds them: Enter, the held Left with its repeats, Right and Esc.
    const recording = await page.evaluate(() => gbReplay.recordingText());
    const recorded = Object.fromEntries([["Enter", 28], ["Left", 75], ["Right", 77], ["Esc", 1]].map(
        ([name, scan]) => [name, (recording.match(new RegExp("^\\d+ raw:\\d+:" + scan + "$", "gm")) ?? []).length]));
    assert(recorded.Enter >= 1 && recorded.Left > 3 && recorded.Right >= 1 && recorded.Esc >= 1,
           "the recording holds " + JSON.stringify(recorded));
    // HELP, then ABOUT, each left by a tap on the picture.
    for (const [item, what, seen] of [[1, "help", (c) => c.yellow > 500], [2, "about", (c) => c.lightGreen > 500]]) {
      await markItem(page, item, (name) => tapControl(page, name));
      await tapControl(page, "Enter");
      await waitFor(page, (c) => seen(c) && c.green === 0, "the " + what + " page");
      await shoot(page, "touch-" + what);
      await tapPicture(page);
      await waitFor(page, (c) => c.green > 0, "the game after the " + what + " page");
    }
    await markItem(page, 3, (name) => tapControl(page, name));
    await tapControl(page, "Enter");
    await page.waitForFunction(() => gbPage.status !== null, { timeout: 10000 });
    assert(await page.evaluate(() => gbPage.status) === 0, "exit status not 0");
    await shoot(page, "touch-quit");
    return "paddle " + start.toFixed(0) + " -> " + held.toFixed(0) + " by a held Left; recorded " + JSON.stringify(recorded);
  });
  await page.close();
}

// Nothing off screen, nothing over the picture, and the controls where
// thumbs reach them: under the picture upright, beside it on its side.
async function layouts(browser, base) {
  for (const [name, viewport] of [["portrait", phone], ["landscape", landscapePhone]]) {
    const page = await phonePage(browser, base, viewport);
    await check(`the controls are laid out in ${name} with nothing off screen`, async () => {
      const layout = await page.evaluate(() => {
        const box = (e) => { const r = e.getBoundingClientRect(); return { l: r.left, t: r.top, r: r.right, b: r.bottom }; };
        return { view: box(document.getElementById("view")), w: innerWidth, h: innerHeight,
                 scrolls: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth,
                 buttons: Array.from(document.querySelectorAll("#controls button, #bar button, #bar label"),
                                     (e) => ({ name: e.getAttribute("aria-label") ?? e.id ?? e.textContent, ...box(e) })) };
      });
      assert(!layout.scrolls, "the page scrolls");
      const inside = (b) => b.l >= -0.5 && b.t >= -0.5 && b.r <= layout.w + 0.5 && b.b <= layout.h + 0.5;
      const overlaps = (a, b) => a.l < b.r - 0.5 && b.l < a.r - 0.5 && a.t < b.b - 0.5 && b.t < a.b - 0.5;
      assert(inside(layout.view), "the picture is off screen: " + JSON.stringify(layout.view));
      for (const b of layout.buttons) {
        assert(inside(b), b.name + " is off screen: " + JSON.stringify(b));
        assert(!overlaps(b, layout.view), b.name + " lies over the picture");
      }
      const keys = layout.buttons.filter((b) => ["Left", "Right", "Up", "Down", "Esc", "Enter"].includes(b.name));
      for (const b of keys) {
        assert(b.r - b.l >= 44 && b.b - b.t >= 44, b.name + " is smaller than a thumb");
        if (name === "portrait") assert(b.t >= layout.view.b - 0.5, b.name + " is not under the picture");
        else assert(b.r <= layout.view.l + 0.5 || b.l >= layout.view.r - 0.5, b.name + " is not beside the picture");
      }
      await shoot(page, "layout-" + name);
      const v = layout.view;
      return "picture " + Math.round(v.r - v.l) + "x" + Math.round(v.b - v.t) + " on " + layout.w + "x" + layout.h;
    });
    await page.close();
  }
  await check("on a desktop the controls wait for a touch", async () => {
    const page = await browser.newPage();
    await page.goto(base + "/index.html");
    await page.waitForFunction(() => gbPage.firstFrameMs !== null, { timeout: 10000 });
    assert(await page.evaluate(() => document.getElementById("controls").hidden), "controls shown without a touch");
    const client = await page.createCDPSession();
    await client.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 2 });
    await page.touchscreen.tap(10, 10);
    await page.waitForFunction(() => !document.getElementById("controls").hidden, { timeout: 5000 });
    await page.close();
  });
}

// ---- even pixels ----------------------------------------------------------------------

// Stripes on the canvas of the game's page: each pixel unlike its four
// neighbours, so that every row and column shows as a run of its own.
function showStripes(page) {
  return page.evaluate(() => {
    gbPage.draw = () => {};  // the game's passes no longer reach the canvas
    const screen = document.getElementById("screen");
    const context = screen.getContext("2d");
    const image = context.createImageData(320, 200);
    for (let y = 0; y < 200; y++) for (let x = 0; x < 320; x++) {
      const v = (x + y) % 2 ? 255 : 0;
      image.data.set([v, v, v, 255], (y * 320 + x) * 4);
    }
    context.putImageData(image, 0, 0);
    gbView.show();
  });
}

// The runs of pure black and pure white along the middle row and column of
// a screenshot of the view: the device pixels that each page column and
// row covers wholly.
async function runsOnScreen(page, shotName) {
  const box = await (await page.$("#view")).boundingBox();
  const png = await page.screenshot({ clip: box, path: path.join(shots, shotName + ".png") });
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const runs = (count, at) => {
      const lengths = [];
      let last = -1, blended = 0;
      for (let i = 0; i < count; i++) {
        const p = at(i) * 4;
        const v = pixels[p] === pixels[p + 1] && pixels[p] === pixels[p + 2] ? pixels[p] : -2;
        const pure = v === 0 || v === 255;
        if (!pure) { blended++; last = -1; continue; }
        if (v === last) lengths[lengths.length - 1]++;
        else lengths.push(1);
        last = v;
      }
      return { lengths, blended };
    };
    const w = image.width, h = image.height;
    return { w, h, across: runs(w, (x) => Math.floor(h / 2 + 0.5 * h / 200) * w + x),
             down: runs(h, (y) => y * w + Math.floor(w / 2 + 0.5 * w / 320)) };
  }, png.toString("base64"));
}

async function evenPixels(browser, base) {
  const sizes = [["1280x800", { width: 1280, height: 800, deviceScaleFactor: 1 }],
                 ["1920x1080", { width: 1920, height: 1080, deviceScaleFactor: 1 }],
                 ["phone", phone]];
  for (const [name, viewport] of sizes) {
    await check("even rows and columns at " + name, async () => {
      const page = await browser.newPage();
      await page.emulate({ viewport, userAgent: await browser.userAgent() });
      await page.goto(base + "/index.html");
      await page.waitForFunction(() => gbPage.firstFrameMs !== null, { timeout: 10000 });
      await showStripes(page);
      const seen = await runsOnScreen(page, "even-" + name);
      await page.close();
      const ratio = viewport.deviceScaleFactor;
      for (const [line, runs, count] of [["columns", seen.across, 320], ["rows", seen.down, 200]]) {
        assert(runs.lengths.length === count, count + " " + line + " show as " + runs.lengths.length + " runs");
        const fewest = Math.min(...runs.lengths), most = Math.max(...runs.lengths);
        assert(most - fewest <= 1, line + " are " + fewest + " to " + most + " device pixels thick");
      }
      assert(Math.abs(seen.w / seen.h - 4 / 3) < 0.01, "not 4:3: " + seen.w + "x" + seen.h);
      assert(seen.across.blended > 0 || seen.w % 320 === 0, "no edge smoothed: not sharp scaling");
      return seen.w + "x" + seen.h + " device pixels at " + ratio + "x";
    });
  }
}

// ---- settings, gamepad, offline -------------------------------------------------------

async function settings(browser, base) {
  const page = await browser.newPage();
  await page.goto(base + "/index.html");
  await page.waitForFunction(() => gbPage.firstFrameMs !== null, { timeout: 10000 });
  const shown = () => page.evaluate(() => ({
    values: gbSettings.values, mute: document.getElementById("mute").getAttribute("aria-pressed"),
    volume: document.getElementById("volume").value, speaker: document.getElementById("speaker").value,
    square: document.getElementById("square").checked, scaling: document.getElementById("scaling").value,
    shape: document.getElementById("view").width / document.getElementById("view").height }));
  const defaults = { mute: false, volume: 0.25, speaker: "pc", square: false, scaling: "sharp" };
  await check("settings are kept across a reload", async () => {
    assert(JSON.stringify((await shown()).values) === JSON.stringify(defaults), "not the defaults at first");
    await page.click("#mute");
    await page.$eval("#volume", (e) => { e.value = "40"; e.dispatchEvent(new Event("input")); });
    await page.select("#speaker", "clean");
    await page.click("#square");
    await page.select("#scaling", "nearest");
    await page.reload();
    await page.waitForFunction(() => gbPage.firstFrameMs !== null, { timeout: 10000 });
    const now = await shown();
    const wanted = { mute: true, volume: 0.4, speaker: "clean", square: true, scaling: "nearest" };
    assert(JSON.stringify(now.values) === JSON.stringify(wanted), "kept " + JSON.stringify(now.values));
    assert(now.mute === "true" && now.volume === "40" && now.speaker === "clean" && now.square &&
           now.scaling === "nearest", "the bar shows " + JSON.stringify(now));
    assert(Math.abs(now.shape - 8 / 5) < 0.01, "square pixels not shown: " + now.shape);
    await shoot(page, "settings-kept");
  });
  await check("damaged or older settings give the defaults", async () => {
    const cases = [
      ["not JSON", "{mute: true"],
      ["an older version", JSON.stringify({ version: 0, mute: true, volume: 0.4, speaker: "clean", square: true, scaling: "nearest" })],
      ["a volume out of range", JSON.stringify({ version: 1, mute: true, volume: 4, speaker: "clean", square: true, scaling: "nearest" })],
      ["an unknown speaker", JSON.stringify({ version: 1, mute: true, volume: 0.4, speaker: "horn", square: true, scaling: "nearest" })],
      ["not an object", "7"],
    ];
    for (const [what, kept] of cases) {
      await page.evaluate((k) => localStorage.setItem("gravelbouncer.settings", k), kept);
      await page.reload();
      await page.waitForFunction(() => gbPage.firstFrameMs !== null, { timeout: 10000 });
      const values = (await shown()).values;
      assert(JSON.stringify(values) === JSON.stringify(defaults), what + ": " + JSON.stringify(values));
    }
  });
  await page.evaluate(() => localStorage.clear());
  await page.close();
}

// A scripted gamepad in the standard layout, which the test presses.
async function gamepad(browser, base) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const pad = { index: 0, id: "scripted pad", connected: true, mapping: "standard", timestamp: 0,
                  axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    window.scriptedPad = pad;
    navigator.getGamepads = () => [pad, null, null, null];
  });
  await page.goto(base + "/index.html");
  await page.waitForFunction(() => gbPage.firstFrameMs !== null, { timeout: 10000 });
  const press = (button, down) => page.evaluate((b, d) => {
    scriptedPad.buttons[b] = { pressed: d, value: d ? 1 : 0 };
  }, button, down);
  await check("a gamepad moves the paddle, its held D-pad repeating", async () => {
    await page.evaluate(() => {
      const event = new Event("gamepadconnected");
      event.gamepad = scriptedPad;
      dispatchEvent(event);
    });
    await waitCanvas(page, (s) => s.menuBox > 0.8, "the menu");
    await press(0, true);  // A: Enter
    let s = await waitCanvas(page, (s) => s.menuBox < 0.5 && s.paddleX !== null, "the playing field");
    await press(0, false);
    // One step, then the repeats after half a second.
    const start = s.paddleX;
    await press(14, true);
    s = await waitCanvas(page, (s) => s.paddleX !== null && s.paddleX < start, "a step to the left");
    const step = start - s.paddleX;
    await new Promise((resolve) => setTimeout(resolve, 300));
    const early = (await canvasSummary(page)).paddleX;
    assert(Math.abs(early - s.paddleX) < 0.01, "repeats before half a second");
    s = await waitCanvas(page, (s) => s.paddleX !== null && s.paddleX < start - 3 * step, "the repeats", 5000);
    await press(14, false);
    const stopped = (await canvasSummary(page)).paddleX;
    await new Promise((resolve) => setTimeout(resolve, 400));
    assert(Math.abs((await canvasSummary(page)).paddleX - stopped) <= step, "the paddle went on after the D-pad was let go");
    // The left stick pushed right is the right arrow.
    await page.evaluate(() => { scriptedPad.axes[0] = 1; });
    await waitCanvas(page, (s) => s.paddleX !== null && s.paddleX > stopped + step / 2, "the stick moving right");
    await page.evaluate(() => { scriptedPad.axes[0] = 0; });
    await shoot(page, "gamepad");
    return "a step of " + step.toFixed(1) + " pixels, then repeats";
  });
  await page.close();
}

// The site served from a copy that the test then builds anew.
async function offline(browser) {
  const copy = path.join(work, "site");
  fs.cpSync(siteDir, copy, { recursive: true });
  const server = await serve(copy);
  const base = "http://127.0.0.1:" + server.address().port;
  let page = await browser.newPage();
  await check("the site installs, and a second visit plays with the network gone", async () => {
    await page.goto(base + "/index.html");
    await page.waitForFunction(() => gbPage.firstFrameMs !== null, { timeout: 10000 });
    const client = await page.createCDPSession();
    const manifest = await client.send("Page.getAppManifest");
    assert(manifest.errors.length === 0, "manifest errors: " + JSON.stringify(manifest.errors));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    const installable = await client.send("Page.getInstallabilityErrors");
    assert(installable.installabilityErrors.length === 0,
           "not installable: " + JSON.stringify(installable.installabilityErrors));
    await page.setOfflineMode(true);
    const asked = server.asked.length;
    await page.reload();
    await page.waitForFunction(() => gbPage.firstFrameMs !== null, { timeout: 10000 });
    await waitCanvas(page, (s) => s.menuBox > 0.8, "the menu offline");
    await page.keyboard.press("Enter");
    await waitCanvas(page, (s) => s.menuBox < 0.5 && s.paddleX !== null, "the playing field offline");
    assert(server.asked.length === asked, "asked the server offline: " + server.asked.slice(asked).join(", "));
    await shoot(page, "offline-playing");
  });
  await page.setOfflineMode(false);
  await check("a new build replaces the kept site whole", async () => {
    // The next build: another page and another worker.
    const worker = fs.readFileSync(path.join(copy, "sw.js"), "utf8");
    const [, oldName] = worker.match(/const cacheName = "([^"]+)"/);
    fs.writeFileSync(path.join(copy, "sw.js"), worker.replace(oldName, "gravelbouncer-next"));
    fs.appendFileSync(path.join(copy, "index.html"), "<!-- the next build -->\n");
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.waitForFunction(async () => JSON.stringify(await caches.keys()) === '["gravelbouncer-next"]',
                               { timeout: 20000, polling: 200 });
    // The old build's page has its program whole, and plays on.
    const passes = await page.evaluate(() => window.gravelbouncerFrameStats().passes);
    await page.waitForFunction((n) => window.gravelbouncerFrameStats().passes > n + 30, { timeout: 10000 }, passes);
    assert(!(await page.content()).includes("the next build"), "the playing page changed");
    // The next visit is the new build's, from the new cache.
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForFunction(() => gbPage.firstFrameMs !== null, { timeout: 10000 });
    assert((await page.content()).includes("the next build"), "the old page is shown");
    await page.setOfflineMode(false);
  });
  await page.close();
  server.close();
}

// ---- sound ------------------------------------------------------------------------------

// A game started with Enter, with the voice played the given way (null: the
// page's own choice).
async function soundPage(browser, base, kind) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument((k) => { if (k) window.gravelbouncerAudio = k; }, kind);
  await page.goto(base + "/index.html");
  await page.waitForFunction(() => gbPage.firstFrameMs !== null, { timeout: 10000 });
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => gbPage.soundOn && gbVoice.kind !== null, { timeout: 10000 });
  return page;
}

async function soundWays(browser, base) {
  for (const [kind, expected] of [[null, "worklet"], ["script-processor", "script-processor"]]) {
    await check("the voice plays through the " + expected, async () => {
      const page = await soundPage(browser, base, kind);
      assert(await page.evaluate(() => gbVoice.kind) === expected, "played through " + await page.evaluate(() => gbVoice.kind));
      // The sample clock drives the player: passes go on while the sound runs.
      const passes = await page.evaluate(() => window.gravelbouncerFrameStats().passes);
      await page.waitForFunction((n) => window.gravelbouncerFrameStats().passes > n + 60, { timeout: 10000 }, passes);
      assert(await page.evaluate(() => performance.now() - gbPage.lastAudio < 200), "no block rendered of late");
      await shoot(page, "sound-" + expected);
      await page.close();
    });
  }
}

// A ramp in the voice's place: each sample tells its own number, so that
// what reaches the output shows every break: the output gone silent, a
// block played again or one skipped.  The listener on the audio thread
// counts the breaks and the frames by which each moved the output off the ramp.
const rampPeriod = 480000;
const listener = `
class GapListener extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.scale = options.processorOptions.scale;
    this.heard = -1; this.lag = null; this.breaks = 0; this.moved = 0;
    this.port.onmessage = () => this.port.postMessage({ moved: this.moved, breaks: this.breaks });
  }
  process(inputs) {
    const x = inputs[0] && inputs[0][0];
    for (let i = 0; i < 128; i++) {
      const v = x ? x[i] / this.scale : 0;
      if (this.heard < 0 && v === 0) continue;
      this.heard++;
      if (v === 0) continue;
      const number = Math.round((v - 0.1) / 0.5 * ${rampPeriod});
      let lag = (this.heard - number) % ${rampPeriod};
      if (lag < 0) lag += ${rampPeriod};
      if (this.lag !== null && lag !== this.lag) {
        // Behind (silence, a block played again) or ahead (a block skipped).
        let step = lag - this.lag;
        if (step > ${rampPeriod} / 2) step -= ${rampPeriod};
        if (step < -${rampPeriod} / 2) step += ${rampPeriod};
        this.breaks++;
        this.moved += Math.abs(step);
      }
      this.lag = lag;
    }
    return true;
  }
}
registerProcessor("gap-listener", GapListener);`;

// Breaks in the sound while the page's thread is busy for `busyMs` of every 250 ms, over `seconds`.
async function measureGaps(browser, base, kind, busyMs, seconds) {
  const page = await soundPage(browser, base, kind);
  await page.evaluate(async (code, period) => {
    let number = 0;
    gbVoice.testSignal = (out) => {
      for (let i = 0; i < out.length; i++) out[i] = 0.1 + 0.5 * ((number++ % period) / period);
    };
    const audio = gbPage.audio;
    await audio.audioWorklet.addModule(URL.createObjectURL(new Blob([code], { type: "text/javascript" })));
    const node = new AudioWorkletNode(audio, "gap-listener", { numberOfInputs: 1, numberOfOutputs: 0,
                                                               processorOptions: { scale: gbSettings.values.volume } });
    gbPage.analyser.connect(node);
    window.gapCount = () => new Promise((resolve) => {
      node.port.onmessage = (event) => resolve(event.data);
      node.port.postMessage(0);
    });
  }, listener, rampPeriod);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const before = await page.evaluate(() => gapCount());
  await page.evaluate((busy, ms) => new Promise((resolve) => {
    const timer = setInterval(() => { const until = performance.now() + busy; while (performance.now() < until); }, 250);
    setTimeout(() => { clearInterval(timer); resolve(); }, ms);
  }), busyMs, seconds * 1000);
  const after = await page.evaluate(() => gapCount());
  const rate = await page.evaluate(() => gbPage.audio.sampleRate);
  await page.close();
  return { kind, busyMsOf250: busyMs, seconds, breaks: after.breaks - before.breaks,
           brokenMs: Math.round((after.moved - before.moved) / rate * 1000) };
}

// ---- fullscreen and the screen kept awake ---------------------------------------------

// Keyboard Lock and Wake Lock as the browser offers them, recorded.
async function locks(browser, base) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    window.locks = { keys: null, awake: 0, released: 0 };
    Object.defineProperty(navigator, "keyboard", { value: {
      lock: async (keys) => { locks.keys = keys; }, unlock: () => { locks.keys = null; } } });
    Object.defineProperty(navigator, "wakeLock", { value: { request: async (type) => {
      locks.awake++;
      const sentinel = new EventTarget();
      sentinel.type = type;
      sentinel.release = async () => { locks.released++; sentinel.dispatchEvent(new Event("release")); };
      return sentinel;
    } } });
  });
  await page.goto(base + "/index.html");
  await page.waitForFunction(() => gbPage.firstFrameMs !== null, { timeout: 10000 });
  await check("in fullscreen Esc is locked for the game, and the page says how to leave", async () => {
    await page.click("#fullscreen");
    await page.waitForFunction(() => !document.getElementById("leave-hint").hidden, { timeout: 5000 });
    const hint = await page.$eval("#leave-hint", (e) => e.textContent);
    assert(JSON.stringify(await page.evaluate(() => locks.keys)) === '["Escape"]', "Esc not locked");
    assert(hint.includes("Hold Esc"), "the hint says " + JSON.stringify(hint));
    await shoot(page, "fullscreen-hint");
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => locks.keys === null, { timeout: 5000 });
  });
  await check("the screen is kept awake while the program plays", async () => {
    assert(await page.evaluate(() => locks.awake) === 1, "no wake lock taken in play");
    // The program ends: QUIT from the menu.
    await markItem(page, 3, (name) => page.keyboard.press("Arrow" + name));
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => gbPage.status !== null, { timeout: 10000 });
    await page.waitForFunction(() => locks.released === 1, { timeout: 5000 });
  });
  await page.close();
}

// ---- loading --------------------------------------------------------------------------

async function loading(browser, base) {
  await check("a page that cannot load its program says why", async () => {
    // A context of its own: no worker of the other checks serves this page.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto("file://" + path.join(siteDir, "index.html"));
    await page.waitForFunction(() => document.title === "GRAVELBOUNCER cannot load", { timeout: 10000 });
    const text = await page.$eval("#loading", (e) => e.textContent);
    assert(text.includes("serve it with scripts/web"), "from a file: " + JSON.stringify(text));
    await shoot(page, "cannot-load-file");
    await page.setRequestInterception(true);
    page.on("request", (request) => request.url().endsWith("/gravelbouncer.js") ? request.abort() : request.continue());
    await page.goto(base + "/index.html");
    await page.waitForFunction(() => document.title === "GRAVELBOUNCER cannot load", { timeout: 10000 });
    const lost = await page.$eval("#loading", (e) => e.textContent);
    assert(lost.includes("could not be loaded"), "without its program: " + JSON.stringify(lost));
    await shoot(page, "cannot-load-program");
    await context.close();
  });
}

// ---- size ----------------------------------------------------------------------------

// Every file of the site, gzipped: what the worker keeps for play offline,
// the manifest, the icons, and the licence and README that the about page
// points to.
const sizeLimit = 150 * 1024;
function siteSize() {
  const files = {};
  let total = 0;
  for (const name of fs.readdirSync(siteDir)) {
    const gz = zlib.gzipSync(fs.readFileSync(path.join(siteDir, name)), { level: 9 }).length;
    files[name] = gz;
    total += gz;
  }
  return { files, total };
}

await check("the whole site is within 150 KB gzipped", async () => {
  const size = siteSize();
  assert(size.total <= sizeLimit, size.total + " bytes: " + JSON.stringify(size.files));
  return size.total + " bytes: " + JSON.stringify(size.files);
});

const server = await serve(siteDir);
const base = "http://127.0.0.1:" + server.address().port;
const browser = await launch(work);
try {
  await touchPlay(browser, base);
  await layouts(browser, base);
  await evenPixels(browser, base);
  await settings(browser, base);
  await gamepad(browser, base);
  await soundWays(browser, base);
  await locks(browser, base);
  await loading(browser, base);
  await offline(browser);
  if (measuring) {
    const figures = [];
    for (const busy of [0, 20, 40, 60, 100])
      for (const kind of ["worklet", "script-processor"]) figures.push(await measureGaps(browser, base, kind, busy, 10));
    console.log(JSON.stringify(figures, null, 1));
  }
} finally {
  await browser.close();
  server.close();
}
finish(work);
