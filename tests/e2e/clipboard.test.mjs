// Images copied in other applications paste onto the canvas: the page's paste event cannot see
// them, so the shell reads the system clipboard for it.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { App, skipTour, waitFor, run } from "./support/app.mjs";

// The clipboard owned by xclip in the foreground, until stopped.
async function ownClipboard(type, input) {
  const xclip = spawn("xclip", ["-quiet", "-selection", "clipboard", "-t", type, "-i", input], {
    stdio: "ignore",
  });
  await waitFor(`xclip holding ${type}`, async () => {
    const { stdout } = await run("xclip", ["-o", "-selection", "clipboard", "-t", "TARGETS"]);
    return stdout.includes(type);
  });
  return {
    stop: async () => {
      if (xclip.exitCode === null && xclip.signalCode === null) {
        const exited = new Promise((resolve) => xclip.once("exit", resolve));
        xclip.kill();
        await exited;
      }
    },
  };
}

// How many pixels of this colour (within a small tolerance) the box around (x, y) holds.
async function pixelsNear(x, y, [r, g, b]) {
  const { stdout } = await run("import", ["-window", "root", "-crop", `160x160+${x - 80}+${y - 80}`, "-depth", "8", "txt:-"]);
  return [...stdout.matchAll(/\((\d+),(\d+),(\d+)/g)].filter(
    ([, pr, pg, pb]) => Math.abs(pr - r) < 24 && Math.abs(pg - g) < 24 && Math.abs(pb - b) < 24,
  ).length;
}

describe("pasting images from the system clipboard", () => {
  let app;
  let dir;
  before(async () => {
    dir = mkdtempSync(join(tmpdir(), "inkveil-clip-"));
    app = await App.start();
    await skipTour(app);
    const { xid } = await app.state("main");
    await run("xdotool", ["windowfocus", "--sync", String(xid)]);
  });
  after(async () => {
    await app?.dispose();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  const cases = [
    { name: "PNG data", colour: [0, 0, 255], file: "blue.png", type: "image/png", at: [300, 500] },
    { name: "JPEG data", colour: [0, 160, 0], file: "green.jpg", type: "image/jpeg", at: [600, 500] },
    { name: "a file manager's URI list", colour: [255, 0, 255], file: "pink.png", type: "text/uri-list", at: [900, 500] },
  ];
  for (const { name, colour, file, type, at } of cases) {
    test(`${name} lands at the pointer after Ctrl+V`, async () => {
      const image = join(dir, file);
      await run("convert", ["-size", "120x90", `xc:rgb(${colour.join(",")})`, image]);
      let input = image;
      if (type === "text/uri-list") {
        input = join(dir, "list.txt");
        await run("sh", ["-c", 'printf "%s\\r\\n" "$1" > "$2"', "sh", pathToFileURL(image).href, input]);
      }
      const clipboard = await ownClipboard(type, input);
      try {
        const [x, y] = at;
        assert.equal(await pixelsNear(x, y, colour), 0, "nothing of that colour there before");
        await run("xdotool", ["mousemove", String(x), String(y)]);
        await run("xdotool", ["key", "ctrl+v"]);
        await waitFor(`the ${file} image at the pointer`, async () => (await pixelsNear(x, y, colour)) > 2000);
      } finally {
        await clipboard.stop();
      }
    });
  }

  test("only the overlay's page may read the clipboard", async () => {
    assert.deepEqual(await app.invoke("timer-toast", "read_clipboard_image"), {
      ok: false,
      error: "command read_clipboard_image not allowed from window 'timer-toast'",
    });
  });
});
