// SPDX-License-Identifier: GPL-2.0-or-later
// Copies a script of the page into the site without its comments, as the
// site's size allows: the sources keep them.
//
//   node strip_comments.mjs FROM TO
import fs from "node:fs";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const acorn = require("acorn");  // Debian's node-acorn, which emscripten brings
const [from, to] = process.argv.slice(2);
const text = fs.readFileSync(from, "utf8");
const comments = [];
acorn.parse(text, { ecmaVersion: "latest", onComment: (block, body, start, end) => comments.push([start, end]) });
let kept = "";
let at = 0;
for (const [start, end] of comments) {
  kept += text.slice(at, start);
  at = end;
}
kept += text.slice(at);
// The lines that a comment filled go, and blank ones; no other line changes.
const lines = kept.split("\n").filter((line) => line.trim() !== "");
const licence = text.split("\n")[0];
// Written under a partial name and renamed whole.
fs.writeFileSync(to + ".partial", licence + "\n" + lines.join("\n") + "\n");
fs.renameSync(to + ".partial", to);
