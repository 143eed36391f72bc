// SPDX-License-Identifier: GPL-2.0-or-later
"use strict";
// What the player set on the page's bar, kept between visits: mute, volume,
// speaker model, square pixels and scaling.  Settings kept by another
// version of the page, or damaged, give way to the defaults as a whole.
const gbSettings = (function() {
  const key = "gravelbouncer.settings";
  const version = 1;
  // As the program's own defaults: --volume 0.25, --speaker pc, sharp scaling.
  const defaults = Object.freeze({ mute: false, volume: 0.25, speaker: "pc", square: false, scaling: "sharp" });
  const valid = {
    mute: (v) => typeof v === "boolean",
    volume: (v) => typeof v === "number" && v >= 0 && v <= 1,
    speaker: (v) => v === "pc" || v === "clean",
    square: (v) => typeof v === "boolean",
    scaling: (v) => v === "sharp" || v === "nearest",
  };

  function read() {
    try {
      const kept = JSON.parse(localStorage.getItem(key));
      if (kept === null || typeof kept !== "object" || kept.version !== version) return { ...defaults };
      const values = {};
      for (const name of Object.keys(defaults)) {
        if (!valid[name](kept[name])) return { ...defaults };
        values[name] = kept[name];
      }
      return values;
    } catch {
      return { ...defaults };  // not JSON, or no storage at all (a private window)
    }
  }

  const settings = { values: read(), listeners: [] };
  // Sets one value, keeps them all, and tells those that listen.
  settings.set = function(name, value) {
    if (!valid[name](value)) return;
    settings.values[name] = value;
    try {
      localStorage.setItem(key, JSON.stringify({ version, ...settings.values }));
    } catch {
      // Storage full or refused: the setting holds for this visit only.
    }
    for (const listener of settings.listeners) listener(name, value);
  };
  settings.listen = function(listener) { settings.listeners.push(listener); };
  return settings;
})();
