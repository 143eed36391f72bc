// SPDX-License-Identifier: GPL-2.0-or-later
// Plays the web page in the machine's own Chromium, headless, against a
// server on 127.0.0.1.  Also measures what the page costs: its load time
// and its frame pacing.  (Replays against the native runner:
// replay_test.mjs; the site's size: page_ui_test.mjs.)
//
//   node page_test.mjs SITE_DIR [--measure]
//
// CHROMIUM names the browser (default: chromium on PATH, or /usr/bin/chromium).
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { assert, canvasSummary, check, finish, launch, serve, waitCanvas } from "./page_harness.mjs";

const [siteArg, ...flags] = process.argv.slice(2);
const siteDir = siteArg && path.resolve(siteArg);
if (!siteDir) {
  console.error("usage: node page_test.mjs SITE_DIR [--measure]");
  process.exit(2);
}
const measuring = flags.includes("--measure");

const work = fs.mkdtempSync(path.join(os.tmpdir(), "gravelbouncer-page-"));

// The loudest frequency between 200 Hz and 5 kHz after the voice, or null in silence.
function loudestFrequency(page) {
  return page.evaluate(() => {
    const analyser = gbPage.analyser;
    if (!analyser) return null;
    const bins = new Float32Array(analyser.frequencyBinCount);
    analyser.getFloatFrequencyData(bins);
    const hzPerBin = analyser.context.sampleRate / analyser.fftSize;
    let best = -1;
    for (let i = Math.floor(200 / hzPerBin); i < 5000 / hzPerBin; i++) if (best < 0 || bins[i] > bins[best]) best = i;
    return bins[best] > -70 ? best * hzPerBin : null;
  });
}

// Frame pacing over the next `passes` played passes.
async function pacing(page, passes) {
  await page.evaluate(() => window.gravelbouncerFrameStats.reset());
  const start = await page.evaluate(() => performance.now());
  await page.waitForFunction((n) => window.gravelbouncerFrameStats().passes >= n, { timeout: 60000 }, passes);
  const stats = await page.evaluate(() => ({ ...window.gravelbouncerFrameStats(), at: performance.now() }));
  return { passesPerSecond: (stats.passes - 1) / ((stats.at - start) / 1000), meanMs: stats.meanMs,
           sdMs: stats.sdMs, maxMs: stats.maxMs };
}

async function play(browser, base) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(base + "/index.html");
  await check("the menu appears", async () => {
    await page.waitForFunction(() => gbPage.firstFrameMs !== null, { timeout: 10000 });
    await waitCanvas(page, (s) => s.menuBox > 0.8, "the menu's box");
  });
  const stats = {};
  if (measuring) stats.menu = await pacing(page, 600);
  await check("Fullscreen fills the screen, and the controls keep no keys", async () => {
    const control = () => ({ square: document.getElementById("square").checked,
                             full: document.fullscreenElement !== null });
    await page.click("#fullscreen");
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
    // The view takes its new size at the next frame.
    await page.waitForFunction(() => {
      const r = document.getElementById("view").getBoundingClientRect();
      return Math.abs(r.width - Math.min(innerWidth, innerHeight * 4 / 3)) < 1.5;
    }, { timeout: 5000 }).catch(() => {});
    const size = await page.evaluate(() => {
      const r = document.getElementById("view").getBoundingClientRect();
      return { w: r.width, h: r.height, vw: innerWidth, vh: innerHeight };
    });
    const wide = Math.min(size.vw, size.vh * 4 / 3);
    assert(Math.abs(size.w - wide) < 1.5 && Math.abs(size.h - wide * 3 / 4) < 1.5,
           "the canvas is " + size.w + "x" + size.h + " on a " + size.vw + "x" + size.vh + " screen");
    // Tab would move the focus to a control and Space would press it.
    for (const key of ["Space", "Tab", "Space", "Tab", "Space"]) await page.keyboard.press(key);
    let now = await page.evaluate(control);
    assert(now.full && !now.square, "keys pressed a control: " + JSON.stringify(now));
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
    await page.click("#square");
    await page.keyboard.press("Space");
    now = await page.evaluate(control);
    assert(now.square, "Space after a click on square pixels turned them off again");
    await page.click("#square");
    return Math.round(size.w) + "x" + Math.round(size.h) + " on " + size.vw + "x" + size.vh;
  });
  await check("Enter starts a game", async () => {
    await page.keyboard.press("Enter");
    const s = await waitCanvas(page, (s) => s.menuBox < 0.5 && s.paddleX !== null, "the playing field");
    assert(Math.abs(s.paddleX - 150) < 20, "paddle not in the middle: " + s.paddleX);
    return "paddle at x " + s.paddleX.toFixed(1);
  });
  // Pacing in play while no ball is lost: a lost ball's freeze waits for its
  // sweep of tones, which is the game's own pause.
  if (measuring) {
    const spares = (await canvasSummary(page)).spareBlue;
    stats.play = await pacing(page, 240);
    stats.play.ballLost = (await canvasSummary(page)).spareBlue !== spares;
  }
  await check("arrow keys move the paddle", async () => {
    // Every press is one key event, and every key event one step of the paddle.
    const before = (await canvasSummary(page)).paddleX;
    for (let i = 0; i < 4; i++) await page.keyboard.press("ArrowLeft");
    await waitCanvas(page, (s) => s.paddleX !== null && s.paddleX < before - 20, "the paddle to the left");
    const left = (await canvasSummary(page)).paddleX;
    for (let i = 0; i < 8; i++) await page.keyboard.press("ArrowRight");
    await waitCanvas(page, (s) => s.paddleX !== null && s.paddleX > left + 40, "the paddle to the right");
  });
  await check("the bounce note sounds near 1760 Hz", async () => {
    await page.waitForFunction(() => gbPage.soundOn, { timeout: 10000 });
    const heard = [];
    const deadline = Date.now() + 20000;
    for (;;) {
      const f = await loudestFrequency(page);
      if (f !== null) heard.push(Math.round(f));
      if (f !== null && Math.abs(f - 1760) < 25) {
        assert(await page.evaluate(() => document.getElementById("hint").hidden), "the sound hint is still shown");
        return Math.round(f) + " Hz";
      }
      assert(Date.now() < deadline, "no note near 1760 Hz; heard " + [...new Set(heard)].slice(-20).join(", "));
      await page.waitForFunction(() => true, { polling: "raf" });
    }
  });
  await check("with sound held back the wall clock drives the player", async () => {
    // A lost ball queues a sweep of 401 tones, far more than the sound queue
    // holds: the game plays on only if player ticks keep coming.  Key presses
    // resume the sound, so the paddle goes aside first.
    for (let i = 0; i < 25; i++) await page.keyboard.press("ArrowRight");
    const before = await canvasSummary(page);
    await page.evaluate(() => gbPage.audio.suspend());
    await waitCanvas(page, (s) => s.spareBlue < before.spareBlue, "a lost ball", 60000);
    const passes = await page.evaluate(() => window.gravelbouncerFrameStats().passes);
    await page.waitForFunction((n) => window.gravelbouncerFrameStats().passes > n + 60, { timeout: 20000 }, passes);
    assert(await page.evaluate(() => gbPage.audio.state) === "suspended", "the sound ran after all");
  });
  await page.evaluate(() => gbPage.audio.resume());
  await check("QUIT ends the program", async () => {
    // The game may have gone back to the menu by itself (a game over).
    if ((await canvasSummary(page)).menuBox <= 0.8) await page.keyboard.press("Escape");
    let menu = await waitCanvas(page, (s) => s.menuBox > 0.8 && s.marker !== null, "the menu");
    // The menu keeps its last choice; QUIT is the last item.
    for (let i = 0; i < 4 && menu.marker !== 3; i++) {
      const from = menu.marker;
      await page.keyboard.press("ArrowDown");
      menu = await waitCanvas(page, (s) => s.marker !== null && s.marker !== from, "the marker moving down");
    }
    assert(menu.marker === 3, "the marker never reached QUIT");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => gbPage.status !== null, { timeout: 10000 });
    assert(await page.evaluate(() => gbPage.status) === 0, "exit status not 0");
    assert(await page.evaluate(() => !document.getElementById("ended").hidden), "no end notice");
    // Start again: the page loads anew and the menu is back.
    await Promise.all([page.waitForNavigation(), page.click("#again")]);
    await page.waitForFunction(() => gbPage.firstFrameMs !== null, { timeout: 10000 });
    await waitCanvas(page, (s) => s.menuBox > 0.8, "the menu after starting again");
  });
  await check("the page raised no script errors", async () => assert(errors.length === 0, errors.join("; ")));
  await page.close();
  return stats;
}

// A run-time error: the report and the prompt on the page, a key answers
// it, and the program ends with status 1.
async function runTimeError(browser, base) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    window.gravelbouncerEnvironment = { GRAVELBOUNCER_TEST_RAISE_ERROR: "6" };
  });
  await page.goto(base + "/index.html");
  await check("a run-time error is reported on the page and waits for a key", async () => {
    const text = () => document.getElementById("console").textContent;
    await page.waitForFunction((t) => document.getElementById("console").textContent.includes(t),
                               { timeout: 10000 }, "Hit any key to return to system");
    const shown = await page.evaluate(text);
    assert(shown.includes("Overflow"), "no report of the error: " + JSON.stringify(shown));
    assert(await page.evaluate(() => gbPage.status) === null, "the program ended before a key");
    // Keys typed during the prompt's pause are thrown away: typed until one answers.
    for (let i = 0; i < 50 && await page.evaluate(() => gbPage.status) === null; i++) {
      await page.keyboard.press("Space");
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert(await page.evaluate(() => gbPage.status) === 1, "exit status not 1");
    const ended = await page.evaluate(() => document.getElementById("ended-text").textContent);
    assert(ended.includes("exit status 1"), "the end notice says " + JSON.stringify(ended));
  });
  await page.close();
}

async function measureLoad(browser, base) {
  const times = [];
  for (let i = 0; i < 5; i++) {
    const page = await browser.newPage();
    await page.goto(base + "/index.html");
    await page.waitForFunction(() => gbPage.firstFrameMs !== null, { timeout: 10000 });
    times.push(await page.evaluate(() => gbPage.firstFrameMs));
    await page.close();
  }
  times.sort((a, b) => a - b);
  return { medianMs: times[2], worstMs: times[4] };
}

const server = await serve(siteDir);
const base = "http://127.0.0.1:" + server.address().port;
const browser = await launch(work);
try {
  const stats = await play(browser, base);
  await runTimeError(browser, base);
  if (measuring) {
    const load = await measureLoad(browser, base);
    console.log(JSON.stringify({ load, play: stats }, null, 2));
  }
} finally {
  await browser.close();
  server.close();
}
finish(work);
