// SPDX-License-Identifier: GPL-2.0-or-later
// Copies a script of the page, or the page itself, into the site without
// comments, as the site's size allows: the sources keep them.  In the page,
// its HTML comments go (not the licence's), those of its style sheet, and
// those of its inline scripts.
//
//   node strip_comments.mjs FROM TO
import fs from "node:fs";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const acorn = require("acorn");  // Debian's node-acorn, which emscripten brings

// A script without its comments; the lines that a comment filled go, and
// blank ones, and no other line changes.
function stripScript(text) {
  const comments = [];
  acorn.parse(text, { ecmaVersion: "latest", onComment: (block, body, start, end) => comments.push([start, end]) });
  let kept = "";
  let at = 0;
  for (const [start, end] of comments) {
    kept += text.slice(at, start);
    at = end;
  }
  kept += text.slice(at);
  return kept.split("\n").filter((line) => line.trim() !== "").join("\n");
}

function stripPage(text) {
  return text
      .replace(/<!--(?! SPDX)[\s\S]*?-->/g, "")
      .replace(/(<style>)([\s\S]*?)(<\/style>)/g, (all, open, css, close) => open + css.replace(/\/\*[\s\S]*?\*\//g, "") + close)
      .replace(/(<script>)([\s\S]*?)(<\/script>)/g, (all, open, script, close) => open + stripScript(script) + "\n" + close)
      .split("\n").filter((line) => line.trim() !== "").join("\n");
}

const [from, to] = process.argv.slice(2);
const text = fs.readFileSync(from, "utf8");
let stripped;
if (from.endsWith(".html")) {
  stripped = stripPage(text) + "\n";
} else {
  stripped = text.split("\n")[0] + "\n" + stripScript(text) + "\n";  // the licence line first
}
// Written under a partial name and renamed whole.
fs.writeFileSync(to + ".partial", stripped);
fs.renameSync(to + ".partial", to);
