// SPDX-License-Identifier: GPL-2.0-or-later
// What the page's browser tests share: a static server of the site on
// 127.0.0.1 (a free port), the machine's own Chromium, headless, what the
// game's canvas shows, and the checks' report.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import process from "node:process";
import puppeteer from "puppeteer-core";

// ---- a static server on 127.0.0.1 ------------------------------------------------------

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".png": "image/png", ".keys": "text/plain", ".webmanifest": "application/manifest+json" };

// Serves siteDir, and the files of `routes` (URL path: file) beside it.  A
// `special` handler may answer a request first (true when it has).
// server.asked lists the paths asked for.
export function serve(siteDir, routes = {}, special = () => false) {
  const asked = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    asked.push(url.pathname);
    if (special(url, request, response)) return;
    const file = routes[url.pathname] ??
                 path.join(siteDir, path.normalize(url.pathname === "/" ? "/index.html" : url.pathname));
    if (!file.startsWith(siteDir) && !Object.values(routes).includes(file)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) { response.writeHead(404).end(); return; }
      response.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream",
                                "Cache-Control": "no-store" });
      response.end(data);
    });
  });
  server.asked = asked;
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// ---- the browser -----------------------------------------------------------------------

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  } catch {
    return "/usr/bin/chromium";
  }
}

// A browser with a profile of its own in the folder `work`.
export function launch(work) {
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required",
                "--user-data-dir=" + fs.mkdtempSync(path.join(work, "profile-"))];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, defaultViewport: { width: 800, height: 640 } });
}

// ---- what the canvas shows -------------------------------------------------------------

// Counts and places the canvas's pixels of a few colours, in the page itself.
export function canvasSummary(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const data = canvas.getContext("2d").getImageData(0, 0, 320, 200).data;
    const at = (x, y) => { const i = (y * 320 + x) * 4; return (data[i] << 16) | (data[i + 1] << 8) | data[i + 2]; };
    // The menu's black box stands where the playing field is green.
    let black = 0;
    for (let y = 60; y < 130; y++) for (let x = 90; x < 170; x++) if (at(x, y) === 0) black++;
    // The red paddle on the bottom rows of the field.
    let redCount = 0, redSum = 0;
    for (let y = 180; y < 200; y++) for (let x = 0; x < 250; x++) if (at(x, y) === 0xAA0000) { redCount++; redSum += x; }
    // The spare balls in the panel.
    let blue = 0;
    for (let y = 10; y < 30; y++) for (let x = 265; x < 315; x++) if (at(x, y) === 0x0000AA) blue++;
    // Which of the four menu items the marker disc stands before, if any.
    const marked = [0, 1, 2, 3].filter((row) => at(96, 75 + 16 * row) !== 0);
    return { menuBox: black / (80 * 70), paddleX: redCount ? redSum / redCount : null, spareBlue: blue,
             marker: marked.length === 1 ? marked[0] : null };
  });
}

export async function waitCanvas(page, test, what, timeout = 10000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const summary = await canvasSummary(page);
    if (test(summary)) return summary;
    if (Date.now() > deadline) throw new Error(what + ": not seen; canvas " + JSON.stringify(summary));
    await page.waitForFunction((n) => window.gravelbouncerFrameStats().passes > n, { timeout },
                               (await page.evaluate(() => window.gravelbouncerFrameStats().passes)));
  }
}

// ---- the checks ------------------------------------------------------------------------

export const results = [];
export async function check(name, body) {
  try {
    const detail = await body();
    results.push([name, true]);
    console.log("ok   " + name + (detail ? " (" + detail + ")" : ""));
  } catch (error) {
    results.push([name, false]);
    console.log("FAIL " + name + ": " + error.message);
  }
}

export function assert(condition, message) { if (!condition) throw new Error(message); }

// Tells how many checks passed, and ends: the folder `work` is left for a
// look only where a check failed.
export function finish(work) {
  const failed = results.filter(([, ok]) => !ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  if (failed === 0) fs.rmSync(work, { recursive: true, force: true });
  else console.log("left for a look: " + work);
  process.exit(failed === 0 ? 0 : 1);
}
