// SPDX-License-Identifier: GPL-2.0-or-later
"use strict";
// The game's page as the player sees it, in the canvas #view: the 320 by 200
// pixels of #screen fitted into #stage with 4:3 pixels (or square ones), in
// the canvas's own device pixels.  Sharp scaling, the default, enlarges the
// page by whole numbers to the smallest size that covers the view, then
// brings that down to the view's exact size with linear smoothing, so that
// rows and columns stay even to within one device pixel and only the pixels
// on the edges between page pixels are blends.  Nearest scaling takes each
// device pixel from the nearest page pixel.
const gbView = (function() {
  const byId = (id) => document.getElementById(id);
  const stage = byId("stage");
  const screen = byId("screen");
  const view = byId("view");
  const context = view.getContext("2d", { alpha: false });
  const enlarged = document.createElement("canvas");
  const enlargedContext = enlarged.getContext("2d", { alpha: false });
  const self = { scaling: gbSettings.values.scaling, square: gbSettings.values.square };

  // Draws #screen onto the view as it is now.
  self.show = function() {
    const w = view.width, h = view.height;
    if (self.scaling === "nearest") {
      context.imageSmoothingEnabled = false;
      context.drawImage(screen, 0, 0, w, h);
      return;
    }
    const across = Math.ceil(w / 320), down = Math.ceil(h / 200);
    if (enlarged.width !== 320 * across || enlarged.height !== 200 * down) {
      enlarged.width = 320 * across;
      enlarged.height = 200 * down;
    }
    enlargedContext.imageSmoothingEnabled = false;
    enlargedContext.drawImage(screen, 0, 0, enlarged.width, enlarged.height);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = "low";  // linear, as the window's renderer
    context.drawImage(enlarged, 0, 0, w, h);
  };

  // The largest picture of the page's shape that the stage holds, in whole
  // device pixels, and the canvas as many pixels, so that nothing scales it
  // again on the way to the screen.
  function fit() {
    const ratio = devicePixelRatio || 1;
    const box = stage.getBoundingClientRect();
    const shape = self.square ? 8 / 5 : 4 / 3;
    const room = { w: Math.floor(box.width * ratio), h: Math.floor(box.height * ratio) };
    const w = Math.max(1, Math.min(room.w, Math.floor(room.h * shape)));
    const h = Math.max(1, Math.round(w / shape));
    view.style.width = w / ratio + "px";
    view.style.height = h / ratio + "px";
    if (w === view.width && h === view.height) return;
    view.width = w;
    view.height = h;
    self.show();
  }
  new ResizeObserver(fit).observe(stage);
  // A page moved to a screen of another density keeps its size in CSS pixels.
  (function watchDensity() {
    matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener("change", () => { fit(); watchDensity(); },
                                                                         { once: true });
  })();

  gbSettings.listen((name, value) => {
    if (name === "scaling") { self.scaling = value; self.show(); }
    if (name === "square") { self.square = value; fit(); }
  });
  return self;
})();
