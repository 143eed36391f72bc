// SPDX-License-Identifier: GPL-2.0-or-later
// What the browser tests of the page share: a folder of their own, a static
// server on a free port of 127.0.0.1, the machine's own Chromium, headless,
// and the named checks with their tally.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

export function workFolder() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "gravelbouncer-page-"));
}

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".png": "image/png", ".keys": "text/plain" };

// Serves siteDir, and each path of `routes` from the file it names.  A
// `special` handler may answer a request first (true when it has).
export function serve(siteDir, routes, special = () => false) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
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
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  } catch {
    return "/usr/bin/chromium";
  }
}

// CHROMIUM names the browser (default: chromium on PATH, or /usr/bin/chromium).
export function launch(work) {
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required",
                "--user-data-dir=" + fs.mkdtempSync(path.join(work, "profile-"))];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, defaultViewport: { width: 800, height: 640 } });
}

export function assert(condition, message) { if (!condition) throw new Error(message); }

const results = [];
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

// Prints the tally and ends the process: status 1 when a check failed, the
// work folder then left for a look.
export function finish(work) {
  const failed = results.filter(([, ok]) => !ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  if (failed === 0) fs.rmSync(work, { recursive: true, force: true });
  else console.log("left for a look: " + work);
  process.exit(failed === 0 ? 0 : 1);
}
