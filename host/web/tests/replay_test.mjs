// SPDX-License-Identifier: GPL-2.0-or-later
// The page's replays against the native headless runner, in the machine's
// own Chromium: the same key script gives the same trace or the same
// refusal; bad addresses and downloads are refused with a reason; an endless
// replay holds its memory; watch mode plays a recording at real speed; a
// recording saved in the page replays natively to the page's own trace.
// Each check keeps screenshots of the page in SHOTS_DIR.  With --measure,
// the passes per second of both in one run, for real play and for the mix
// of the replay checks, with the trace kept on both sides and with none.
//
//   node replay_test.mjs SITE_DIR GRAVELBOUNCER SHOTS_DIR [--measure]
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { assert, check, finish, launch, serve } from "./page_harness.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const [siteArg, nativeRunner, shotsArg, ...flags] = process.argv.slice(2);
const siteDir = siteArg && path.resolve(siteArg);
if (!siteDir || !nativeRunner || !shotsArg || shotsArg.startsWith("--")) {
  console.error("usage: node replay_test.mjs SITE_DIR GRAVELBOUNCER SHOTS_DIR [--measure]");
  process.exit(2);
}
const shots = path.resolve(shotsArg);
fs.mkdirSync(shots, { recursive: true });
const shoot = (page, name) => page.screenshot({ path: path.join(shots, "replay-" + name + ".png") });
const measuring = flags.includes("--measure");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "gravelbouncer-replay-"));
const fixtures = path.join(work, "fixtures");
fs.mkdirSync(fixtures);
const replayKeys = fs.readFileSync(path.join(here, "replay.keys"));
const replayPasses = 3000;
// What the page holds to (app/page_main.cpp).
const scriptLimit = 64 << 20;
const traceLimit = 64 << 20;

// ---- the native headless runner ------------------------------------------------------

// A fixture served at /fixtures/NAME.
function fixture(name, bytes) {
  fs.writeFileSync(path.join(fixtures, name), bytes);
  return "/fixtures/" + name;
}

// The native run of a fixture: its exit status, its first line on standard
// error with the file's path written as the page's address, and its trace
// (none where `traced` is false).
function runNative(name, passes, extra = [], traced = true) {
  const file = path.join(fixtures, name);
  const trace = path.join(work, name + ".jsonl");
  const args = ["--headless", "--keys", file, ...(traced ? ["--trace", trace] : []), ...extra];
  if (passes !== null) args.push("--passes", String(passes));
  const started = process.hrtime.bigint();
  const run = spawnSync(nativeRunner, args, { encoding: "utf8" });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  return { status: run.status, seconds, message: run.stderr.split("\n")[0].replaceAll(file, "/fixtures/" + name),
           trace: run.status === 0 && traced ? fs.readFileSync(trace, "latin1") : null };
}

function sameText(page, native, what) {
  assert(page !== null, "no " + what + " from the page");
  if (page === native) return;
  const a = page.split("\n"), b = native.split("\n");
  const i = a.findIndex((line, n) => line !== b[n]);
  throw new Error(what + " line " + (i + 1) + " differs:\n  page:   " + a[i]?.slice(0, 200) +
                  "\n  native: " + b[i]?.slice(0, 200));
}

// ---- the server: fixtures, and downloads that misbehave ------------------------------

const held = new Set();  // answers that never end, closed with the server
function misbehave(url, request, response) {
  if (url.pathname === "/slow/stalled.keys") {
    // Some bytes, then nothing more, ever.
    response.writeHead(200, { "Content-Type": "text/plain" });
    response.write("# a script whose rest never comes\n");
    held.add(response);
    return true;
  }
  if (url.pathname === "/slow/declared-long.keys") {
    response.writeHead(200, { "Content-Type": "text/plain", "Content-Length": String(scriptLimit + 1) });
    response.write("# the length above is the refusal\n");
    held.add(response);
    return true;
  }
  if (url.pathname === "/slow/streamed-long.keys") {
    // No length given: comment lines until the page stops reading.
    response.writeHead(200, { "Content-Type": "text/plain" });
    const block = Buffer.from("# filler\n".repeat(100000));
    let sent = 0;
    const more = () => {
      while (sent <= scriptLimit + block.length) {
        sent += block.length;
        if (!response.write(block)) { response.once("drain", more); return; }
      }
      response.end();
    };
    response.on("error", () => {});
    more();
    return true;
  }
  return false;
}

// ---- the page ------------------------------------------------------------------------

async function openPage(browser, base, query) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(base + "/index.html?" + query);
  return page;
}

const ended = (page, timeout) =>
  page.waitForFunction(() => gbPage.status !== null, { timeout, polling: 100 });

async function pageOutcome(page, timeout = 60000) {
  await ended(page, timeout);
  return page.evaluate(() => ({
    status: gbPage.status, title: document.title,
    message: document.getElementById("console").textContent.split("\n")[0],
    trace: window.gravelbouncerTrace(),
  }));
}

// ---- the checks ----------------------------------------------------------------------

// Scripts a hand or a tool may get wrong, each with the bytes that matter.
const hostile = [
  ["nul.keys", Buffer.concat([Buffer.from("seed 43200.25\n20 down\n30 en"), Buffer.from([0]),
                              Buffer.from("ter\n40 enter\n")])],
  ["bom-crlf.keys", Buffer.concat([Buffer.from([0xEF, 0xBB, 0xBF]), Buffer.from("seed 1\r\n30 enter\r\n")])],
  ["crlf.keys", Buffer.from("seed 43200.25\r\n20 down\r\n30 enter\r\n90 esc\r\n120 enter\r\n")],
  ["binary.keys", Buffer.from(Array.from({ length: 600 }, (_, i) => (i * 167 + 13) & 255))],
  ["latin1-key.keys", Buffer.concat([Buffer.from("seed 5\n30 caf"), Buffer.from([0xE9]), Buffer.from("\n")])],
  ["long-line.keys", Buffer.from("30 " + "enter ".repeat(1000) + "\n")],
  ["end-too-soon.keys", Buffer.concat([replayKeys, Buffer.from("end 400\n")])],
  ["recording.keys", Buffer.concat([replayKeys, Buffer.from("end 2600\n")])],
];

async function sameAsNative(browser, base) {
  await check("hostile key scripts: the page's trace or refusal is the native runner's", async () => {
    const seen = [];
    for (const [name, bytes] of hostile) {
      const url = fixture(name, bytes);
      const native = runNative(name, 300);
      const page = await openPage(browser, base, "keys=" + url + "&passes=300&trace=1");
      const got = await pageOutcome(page);
      await shoot(page, "hostile-" + path.basename(name, ".keys"));
      await page.close();
      if (native.status === 0) {
        assert(got.status === 0, name + ": the page ended with " + got.status + ": " + got.message);
        sameText(got.trace, native.trace, name + " trace");
        seen.push(name + " played");
      } else {
        assert(native.status === 2, name + ": native status " + native.status);
        assert(got.status === 2 && got.title === "GRAVELBOUNCER refused",
               name + ": the page was not refused: " + got.status);
        assert(got.message === native.message,
               name + ":\n  page:   " + JSON.stringify(got.message) + "\n  native: " + JSON.stringify(native.message));
        seen.push(name + " refused");
      }
    }
    // The CRLF script plays, every other hostile one is refused.
    return seen.join(", ");
  });

  await check("a replay gives the native trace and last page", async () => {
    const url = fixture("replay.keys", replayKeys);
    const shot = path.join(work, "replay.png");
    const native = runNative("replay.keys", replayPasses, ["--screenshot", shot]);
    const routes = fixture("replay.png", fs.readFileSync(shot));
    const page = await openPage(browser, base, "keys=" + url + "&passes=" + replayPasses + "&trace=1");
    const got = await pageOutcome(page);
    assert(got.title === "GRAVELBOUNCER done", "title " + got.title);
    sameText(got.trace, native.trace, "trace");
    const differing = await canvasAgainst(page, routes);
    await shoot(page, "last-page");
    await page.close();
    assert(differing === 0, differing + " channel values of the canvas differ from the native screenshot");
    return native.trace.split("\n").length - 1 + " lines";
  });
}

// Channel values of the canvas that differ from the picture at `url`.
function canvasAgainst(page, url) {
  return page.evaluate(async (src) => {
    const image = new Image();
    image.src = src;
    await image.decode();
    const other = document.createElement("canvas");
    other.width = 320;
    other.height = 200;
    const context = other.getContext("2d");
    context.drawImage(image, 0, 0);
    const expected = context.getImageData(0, 0, 320, 200).data;
    const shown = document.getElementById("screen").getContext("2d").getImageData(0, 0, 320, 200).data;
    let count = 0;
    for (let i = 0; i < shown.length; i++) if (shown[i] !== expected[i]) count++;
    return count;
  }, url);
}

async function refusals(browser, base) {
  await check("bad addresses and downloads are refused with their reason", async () => {
    const ok = fixture("ok.keys", replayKeys);
    const cases = [
      ["keys=", "keys= names no key script"],
      ["passes=5", "passes=N needs keys=URL"],
      ["watch=1", "watch=1 needs keys=URL"],
      ["keys=" + ok + "&trace=yes", "trace= is 1"],
      ["keys=" + ok + "&passes=0", "passes='0': not a number of passes"],
      ["keys=" + ok + "&passes=%1B%5B2J", "passes='\\x1b[2J': not a number of passes"],
      ["keys=" + ok, "passes=N is needed"],
      ["keys=/fixtures/missing.keys&passes=5", "/fixtures/missing.keys: 404"],
      ["keys=/slow/declared-long.keys&passes=5",
       "/slow/declared-long.keys: the key script is " + (scriptLimit + 1) + " bytes or more, longer than " + scriptLimit],
      ["keys=/slow/streamed-long.keys&passes=5", "/slow/streamed-long.keys: the key script is "],
      ["keys=/slow/stalled.keys&passes=5", "/slow/stalled.keys: the download stalled: no data for 10 s"],
    ];
    for (const [query, reason] of cases) {
      const page = await openPage(browser, base, query);
      const started = Date.now();
      const got = await pageOutcome(page, 30000);
      const seconds = (Date.now() - started) / 1000;
      const memory = await page.evaluate(() => typeof HEAPU8 === "undefined" ? 0 : HEAPU8.length);
      await shoot(page, "refused-" + query.replace(/[^A-Za-z0-9]+/g, "-").replace(/^-|-$/g, ""));
      await page.close();
      assert(got.status === 2 && got.title === "GRAVELBOUNCER refused", query + ": not refused (" + got.status + ")");
      assert(got.message.startsWith("gravelbouncer: " + reason), query + ": " + JSON.stringify(got.message));
      if (query.includes("stalled")) assert(seconds > 9 && seconds < 20, "the stall was refused after " + seconds + " s");
      // A download that outgrows the limit is not kept whole.
      if (query.includes("long")) assert(memory < scriptLimit, query + ": the program's memory is " + memory);
    }
  });
}

// Memory as the browser counts it: the JavaScript heap and the program's own.
async function memoryNow(page, session) {
  await session.send("HeapProfiler.collectGarbage");
  const { metrics } = await session.send("Performance.getMetrics");
  const heap = metrics.find((m) => m.name === "JSHeapUsedSize").value;
  return { heap, wasm: await page.evaluate(() => HEAPU8.length) };
}

async function boundedMemory(browser, base) {
  const url = fixture("endless.keys", replayKeys);
  await check("an endless replay runs 60 s in constant memory", async () => {
    const page = await openPage(browser, base, "keys=" + url + "&passes=1000000000000");
    await page.evaluate(() => {
      const draw = gbPage.draw;
      window.drawnPages = 0;
      gbPage.draw = (rgba) => { window.drawnPages += 1; draw(rgba); };
    });
    const session = await page.createCDPSession();
    await session.send("Performance.enable");
    await page.waitForFunction(() => window.drawnPages > 20, { timeout: 30000 });
    const first = await memoryNow(page, session);
    const drawnBefore = await page.evaluate(() => window.drawnPages);
    await new Promise((resolve) => setTimeout(resolve, 60000));
    const last = await memoryNow(page, session);
    const drawn = await page.evaluate(() => window.drawnPages) - drawnBefore;
    const status = await page.evaluate(() => gbPage.status);
    await shoot(page, "endless-60s");
    await page.close();
    assert(status === null, "the replay ended with " + status);
    assert(drawn > 100, "only " + drawn + " pages drawn in 60 s: the replay stopped");
    assert(last.wasm === first.wasm, "the program's memory grew from " + first.wasm + " to " + last.wasm);
    assert(last.heap - first.heap < 4e6, "the JavaScript heap grew from " + first.heap + " to " + last.heap);
    return "program " + (last.wasm >> 20) + " MiB, heap " + (first.heap / 1e6).toFixed(1) + " -> " +
           (last.heap / 1e6).toFixed(1) + " MB, " + drawn + " pages drawn";
  });
  await check("a kept trace stops the replay at its bound, on a whole line", async () => {
    const page = await openPage(browser, base, "keys=" + url + "&passes=1000000000000&trace=1");
    const got = await pageOutcome(page, 120000);
    await shoot(page, "trace-bound");
    await page.close();
    assert(got.status === 1, "status " + got.status);
    assert(got.message === "gravelbouncer: trace: File too large", JSON.stringify(got.message));
    assert(got.trace.length <= traceLimit && got.trace.length > traceLimit - 4096, "trace of " + got.trace.length);
    assert(got.trace.endsWith("}\n"), "the trace ends in a cut line");
    // Every line whole, and the same as the native runner's.
    const passes = got.trace.match(/"pass":/g).length;
    const native = runNative("endless.keys", passes);
    assert(native.trace.startsWith(got.trace), "the kept trace is not the start of the native one");
    return passes + " passes kept";
  });
}

// The gaps between a watched run's shown passes, in order.
function recordFrameGaps(page) {
  return page.evaluate(() => {
    const played = gbPage.framePlayed;
    window.frameTimes = [];
    gbPage.framePlayed = (time) => { window.frameTimes.push(time); played(time); };
  });
}
const frameGaps = (page) => page.evaluate(() => window.frameTimes.slice(1).map((t, i) => t - window.frameTimes[i]));

async function watch(browser, base, url, name) {
  const page = await openPage(browser, base, "keys=" + url + "&watch=1&trace=1");
  // A click is the gesture that lets the page sound.
  await page.waitForFunction(() => gbPage.audio !== null, { timeout: 10000 });
  await recordFrameGaps(page);
  await page.mouse.click(10, 10);
  const got = await pageOutcome(page, 120000);
  const gaps = (await frameGaps(page)).sort((a, b) => a - b);
  const sound = await page.evaluate(() => gbPage.soundOn);
  const endText = await page.evaluate(() => document.getElementById("ended").hidden ? null
                                               : document.getElementById("ended-text").textContent);
  await shoot(page, "watched-" + path.basename(name, ".keys"));
  const shot = path.join(work, name + ".png");
  const native = runNative(name, null, ["--screenshot", shot]);
  const differing = await canvasAgainst(page, fixture(name + ".png", fs.readFileSync(shot)));
  await page.close();
  assert(got.status === 0 && got.title === "GRAVELBOUNCER done", "status " + got.status + ", " + got.title);
  assert(endText === "The recording has ended.", "the end notice says " + JSON.stringify(endText));
  assert(sound, "no sound after a click");
  sameText(got.trace, native.trace, "trace");
  assert(differing === 0, differing + " channel values differ from the native last page");
  // Real speed: a shown pass every 1/60 s, but where the game waits for its
  // sound (a lost ball's tones), as in live play.
  const median = gaps[gaps.length >> 1];
  assert(gaps.length > 50 && Math.abs(median - 1000 / 60) < 1.5, "a shown pass every " + median + " ms");
  return gaps.length + 1 + " shown passes, " + median.toFixed(2) + " ms apart (median)";
}

async function watchMode(browser, base) {
  const name = "watched.keys";
  // A recording gives every timer reading of the game; watching, as live
  // play, reads the clock when they run out.
  const url = fixture(name, Buffer.from("seed 43200.25\nseed 43210.5\nseed 43220.75\n" +
                                        "20 down\n30 enter\n90 esc\n120 down\n130 enter\n" +
                                        "190 esc\n230 up up\n240 enter\n300 left left left\n" +
                                        "330 right right right right right\n400 esc\nend 420\n"));
  await check("watch mode plays a recording at real speed with sound, to its end on the menu",
              () => watch(browser, base, url, name));
}

// Plays in the page by keys, saves the recording, and replays it natively.
async function recordInPage(browser, base) {
  const downloads = path.join(work, "downloads");
  fs.mkdirSync(downloads);
  let saved = null;
  await check("a recording saved in the page replays natively to the page's trace", async () => {
    const page = await openPage(browser, base, "trace=1");
    const session = await page.createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    await page.waitForFunction(() => gbPage.firstFrameMs !== null, { timeout: 10000 });
    const passes = () => page.evaluate(() => window.gravelbouncerFrameStats().passes);
    const after = async (n) => page.waitForFunction((m) => window.gravelbouncerFrameStats().passes > m,
                                                     { timeout: 20000 }, (await passes()) + n);
    await after(20);
    await page.keyboard.press("Enter");
    await after(30);
    for (const key of ["ArrowLeft", "ArrowLeft", "ArrowLeft", "ArrowRight"]) await page.keyboard.press(key);
    await after(40);
    await page.keyboard.press("Escape");
    await after(20);
    await page.click("#save-recording");
    const deadline = Date.now() + 10000;
    while (fs.readdirSync(downloads).filter((f) => f.endsWith(".keys")).length === 0) {
      assert(Date.now() < deadline, "no recording was downloaded");
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const file = fs.readdirSync(downloads).find((f) => f.endsWith(".keys"));
    assert(/^gravelbouncer-\d{8}-\d{6}\.keys$/.test(file), "the file is called " + file);
    await new Promise((resolve) => setTimeout(resolve, 300));  // written whole
    const text = fs.readFileSync(path.join(downloads, file), "latin1");
    const trace = await page.evaluate(() => window.gravelbouncerTrace());
    await shoot(page, "saved-recording");
    await page.close();
    const end = Number(/^end (\d+)\n$/m.exec(text)?.[1]);
    assert(end > 100 && text.endsWith("end " + end + "\n"), "the recording does not end with 'end N': " + text.slice(-80));
    assert(/^seed /m.test(text) && /^\d+ raw:\d+:75$/m.test(text), "no seed or left arrow in:\n" + text);
    saved = fixture("saved.keys", text);
    const native = runNative("saved.keys", null);
    assert(native.status === 0, "native replay: " + native.message);
    // The page played on after the save: its trace up to the last pass saved.
    const lastPass = '{"pass":' + (end - 1) + ",";
    const cut = trace.indexOf("\n", trace.indexOf(lastPass)) + 1;
    assert(cut > 0, "the page's trace never reached pass " + (end - 1));
    sameText(trace.slice(0, cut), native.trace, "trace");
    return end + " passes, " + (text.split("\n").length - 1) + " lines";
  });
  if (saved !== null) {
    await check("watch mode plays a recording saved in the page", () => watch(browser, base, saved, "saved.keys"));
  }
}

// Seconds of a replay of `passes`, the page's and the native runner's, side
// by side, the best of five of each: both keeping the trace (the page in its
// memory, the runner in a file), or neither, as a player's replay does.
async function bestSeconds(browser, base, name, url, passes, traced) {
  const page = [], native = [];
  for (let round = 0; round < 5; round++) {
    native.push(runNative(name, passes, [], traced).seconds);
    const tab = await openPage(browser, base, "keys=" + url + "&passes=" + passes + (traced ? "&trace=1" : ""));
    await ended(tab, 120000);
    page.push(await tab.evaluate(() => gbPage.replaySeconds));
    await tab.close();
  }
  return { page: Math.min(...page), native: Math.min(...native) };
}

// The passes per second of one run of each, and of the passes after the
// first fifth: the browser starts the program in quickly made code and
// makes the busy parts anew as they run, so the first passes are slower
// there, and the native runner has its start too.
async function measureReplay(browser, base, name, keys, passes, traced) {
  const url = fixture(name, keys);
  const whole = await bestSeconds(browser, base, name, url, passes, traced);
  const start = await bestSeconds(browser, base, name, url, passes / 5, traced);
  const rate = (n, seconds) => Math.round(n / seconds);
  const later = passes - passes / 5;
  const rates = { nativePassesPerSecond: rate(passes, whole.native), pagePassesPerSecond: rate(passes, whole.page),
                  nativeLaterPassesPerSecond: rate(later, whole.native - start.native),
                  pageLaterPassesPerSecond: rate(later, whole.page - start.page) };
  return { passes, ...rates,
           pageShare: +(rates.pagePassesPerSecond / rates.nativePassesPerSecond).toFixed(3),
           pageShareAfterTheFirstFifth: +(rates.pageLaterPassesPerSecond / rates.nativeLaterPassesPerSecond).toFixed(3) };
}

const server = await serve(siteDir, {}, (url, request, response) => {
  if (misbehave(url, request, response)) return true;
  if (!url.pathname.startsWith("/fixtures/")) return false;
  fs.readFile(path.join(fixtures, path.basename(url.pathname)), (error, data) => {
    if (error) { response.writeHead(404).end(); return; }
    response.writeHead(200, { "Content-Type": url.pathname.endsWith(".png") ? "image/png" : "text/plain",
                              "Cache-Control": "no-store" });
    response.end(data);
  });
  return true;
});
const base = "http://127.0.0.1:" + server.address().port;
const browser = await launch(work);
try {
  if (measuring) {
    // Real play, steered toward the ball (bench/steered_play.keys), and the
    // mix of menu, pages and play of the replay checks, which ends in the menu.
    const play = fs.readFileSync(path.join(here, "../../../bench/steered_play.keys"));
    const figures = {};
    for (const traced of [true, false]) {
      const kept = traced ? "trace kept" : "no trace";
      figures[kept] = { play: await measureReplay(browser, base, "play.keys", play, 50000, traced),
                        mix: await measureReplay(browser, base, "mix.keys", replayKeys, 50000, traced) };
    }
    console.log(JSON.stringify(figures, null, 2));
  } else {
    await sameAsNative(browser, base);
    await refusals(browser, base);
    await watchMode(browser, base);
    await recordInPage(browser, base);
    await boundedMemory(browser, base);
  }
} finally {
  await browser.close();
  for (const response of held) response.destroy();
  server.close();
}
finish(work);
