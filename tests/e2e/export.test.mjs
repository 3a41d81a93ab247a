// Drawings out of the app: a page with a stroke copied to the clipboard as PNG and saved as PNG
// and SVG through the save dialog, read back by tools outside the app.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { App, drawStroke, run, skipTour, waitFor, xWindowsWithRole } from "./support/app.mjs";

// How many clearly red pixels a PNG file holds.
async function redPixels(file) {
  const { stdout } = await run("convert", [
    file, "-alpha", "off", "-fuzz", "25%", "-fill", "white", "+opaque", "#ff0000",
    "-fill", "black", "-opaque", "#ff0000", "-format", "%[fx:round(w*h*(1-mean))]", "info:",
  ]);
  return Number(stdout.trim());
}

// The clipboard's PNG, written to file by xclip.
function clipboardPng(file) {
  return new Promise((resolve) => {
    execFile("sh", ["-c", 'xclip -o -selection clipboard -t image/png > "$1"', "sh", file], (error) => resolve(!error));
  });
}

async function fromPalette(app, entry) {
  await run("xdotool", ["key", "ctrl+k"]);
  await waitFor("the palette", () => app.eval("main", "return !!document.querySelector('[cmdk-dialog]')"));
  await run("xdotool", ["type", entry]);
  await run("xdotool", ["key", "Return"]);
}

describe("exporting the page", () => {
  let app;
  let dir;
  before(async () => {
    dir = mkdtempSync(join(tmpdir(), "inkveil-export-"));
    app = await App.start();
    await skipTour(app);
    const { xid } = await app.state("main");
    await run("xdotool", ["windowfocus", "--sync", String(xid)]);
    await run("xdotool", ["key", "p"]);
    await drawStroke();
  });
  after(async () => {
    await app?.dispose();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  test("Copy page as image leaves a PNG of the stroke on the clipboard", async () => {
    const file = join(dir, "clipboard.png");
    await fromPalette(app, "Copy page as image");
    await waitFor("a PNG on the clipboard", () => clipboardPng(file));
    assert.deepEqual([...readFileSync(file).subarray(0, 4)], [0x89, 0x50, 0x4e, 0x47]);
    assert.ok((await redPixels(file)) > 100, "the stroke's red pixels are in the image");
  });

  for (const format of ["png", "svg"]) {
    test(`Save page as ${format.toUpperCase()}… writes the file chosen in the save dialog`, async () => {
      const file = join(dir, `page.${format}`);
      await fromPalette(app, `Save page as ${format.toUpperCase()}`);
      const [chooser] = await waitFor("the save dialog", () =>
        xWindowsWithRole("inkveil-save-chooser").then((w) => (w.length ? w : null)),
      );
      await run("xdotool", ["windowfocus", "--sync", chooser]);
      await run("xdotool", ["key", "ctrl+a"]);
      await run("xdotool", ["type", file]);
      await run("xdotool", ["key", "Return"]);
      await waitFor(`${file} written`, () => existsSync(file));
      await waitFor("the saved note", () =>
        app.eval("main", "return document.querySelector('[data-testid=export-note]')?.textContent ?? ''").then((t) =>
          t.includes(file),
        ),
      );
      if (format === "svg") {
        assert.match(readFileSync(file, "utf8"), /^<svg[\s\S]*<path[^>]*#ff0000/, "the red stroke as a path");
      } else {
        assert.ok((await redPixels(file)) > 100, "the stroke's red pixels are in the image");
      }
    });
  }

  test("inkveil --export-page writes the running instance's page, and says at once why it cannot", async () => {
    const launch = (args) =>
      new Promise((resolve) => {
        const started = Date.now();
        const child = spawn(process.env.INKVEIL_BIN, args, {
          cwd: dir,
          env: { ...process.env, XDG_DATA_HOME: app.dataHome },
          stdio: ["ignore", "ignore", "pipe"],
        });
        let stderr = "";
        child.stderr.on("data", (d) => (stderr += d));
        child.on("exit", (code) => resolve({ code, stderr, ms: Date.now() - started }));
      });
    const done = await launch(["--export-page", "from-cli.png"]);
    assert.equal(done.code, 0, done.stderr);
    assert.equal(done.stderr, "");
    const file = join(dir, "from-cli.png");
    assert.ok((await redPixels(file)) > 100, "the file is there once the command ends, with the stroke");
    const refused = await launch(["--export-page", "from-cli.jpg"]);
    assert.equal(refused.code, 2);
    assert.match(refused.stderr, /ending in \.png or \.svg/);
    const missing = await launch(["--export-page", "/nonexistent/p.png"]);
    assert.equal(missing.code, 1, missing.stderr);
    assert.match(missing.stderr, /^inkveil: cannot export the page to \/nonexistent\/p\.png: .+\n$/);
    assert.ok(missing.ms < 3000, `ended after ${missing.ms} ms`);
    assert.equal(app.process.exitCode, null, "the running instance goes on");
  });

  test("only the overlay's page may export", async () => {
    const answer = await app.invoke("timer-toast", "copy_image_to_clipboard", { png: "" });
    assert.equal(answer.ok, false);
  });
});
