// What other applications copy pastes onto the canvas with Ctrl+V: images, text offered only
// under the X targets (as terminals and xclip offer it) and the canvas kit's own clipboard text.
// The page's paste event sees none of the first two, so the shell reads the system clipboard for
// it; text fields keep the engine's own paste.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { App, skipTour, storedWorkspace, waitFor, run } from "./support/app.mjs";
import { expectScreenMatchesPage } from "./support/screen-truth.mjs";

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

// The clipboard owned by xclip with this text on its standard input, under xclip's default target
// (UTF8_STRING only), as `printf ... | xclip -selection clipboard` leaves it.
async function ownClipboardText(text) {
  const xclip = spawn("xclip", ["-quiet", "-selection", "clipboard"], {
    stdio: ["pipe", "ignore", "ignore"],
  });
  xclip.stdin.end(text);
  await waitFor("xclip holding the text", async () => {
    const { stdout } = await run("xclip", ["-o", "-selection", "clipboard", "-t", "TARGETS"]);
    return stdout.includes("UTF8_STRING");
  });
  const { stdout: targets } = await run("xclip", ["-o", "-selection", "clipboard", "-t", "TARGETS"]);
  assert.ok(!/^text\/plain/m.test(targets), `no text/plain offered: ${targets}`);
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

// Every element of the stored pages that is not deleted.
async function storedElements(app) {
  const { chats } = await storedWorkspace(app);
  return chats.flatMap((chat) => chat.pages.flatMap((page) => page.elements)).filter((e) => !e.isDeleted);
}

const textsSaying = (elements, text) => elements.filter((e) => e.type === "text" && e.text === text);

// Ctrl+V with the real keyboard, the pointer at (x, y) over the canvas.
async function pasteAt(x, y) {
  await run("xdotool", ["mousemove", String(x), String(y)]);
  // A second small move: the canvas kit takes the pointer's place from its moves.
  await run("xdotool", ["mousemove", String(x + 1), String(y + 1)]);
  await run("xdotool", ["key", "ctrl+v"]);
}

// Waits a while for anything more to arrive: a second paste, a late save.
const settle = () => new Promise((resolve) => setTimeout(resolve, 1500));

// How many pixels of this colour (within a small tolerance) the box around (x, y) holds.
async function pixelsNear(x, y, [r, g, b]) {
  const { stdout } = await run("import", ["-window", "root", "-crop", `160x160+${x - 80}+${y - 80}`, "-depth", "8", "txt:-"]);
  return [...stdout.matchAll(/\((\d+),(\d+),(\d+)/g)].filter(
    ([, pr, pg, pb]) => Math.abs(pr - r) < 24 && Math.abs(pg - g) < 24 && Math.abs(pb - b) < 24,
  ).length;
}

describe("pasting from the system clipboard", () => {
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

  test("text offered only as UTF8_STRING becomes one text element at the pointer, stored and on screen", async () => {
    const [x, y] = [420, 260];
    const clipboard = await ownClipboardText("Quarterly numbers");
    try {
      assert.equal(textsSaying(await storedElements(app), "Quarterly numbers").length, 0);
      await pasteAt(x, y);
      const [text] = await waitFor("the pasted text in the store", async () => {
        const found = textsSaying(await storedElements(app), "Quarterly numbers");
        return found.length > 0 && found;
      });
      assert.ok(
        Math.abs(text.x - x) < 250 && Math.abs(text.y - y) < 120,
        `placed at the pointer (${x}, ${y}): at ${text.x}, ${text.y}`,
      );
      // Its own colour on screen, over the desktop where it lies.
      const colour = [1, 3, 5].map((i) => parseInt(text.strokeColor.slice(i, i + 2), 16));
      const centre = [Math.round(text.x + text.width / 2), Math.round(text.y + text.height / 2)];
      await waitFor(`the text drawn in ${text.strokeColor} at ${centre}`, async () => (await pixelsNear(...centre, colour)) > 30);
      await settle();
      assert.equal(textsSaying(await storedElements(app), "Quarterly numbers").length, 1, "pasted once");
      await expectScreenMatchesPage(app, "the pasted text");
    } finally {
      await clipboard.stop();
      // The screen's read hides and shows the overlay: the keyboard goes back to it.
      const { xid } = await app.state("main");
      await run("xdotool", ["windowfocus", "--sync", String(xid)]);
    }
  });

  test("text the engine could paste itself (text/plain) is still pasted once", async () => {
    const input = join(dir, "plain.txt");
    await run("sh", ["-c", 'printf "%s" "Offered as text/plain" > "$1"', "sh", input]);
    const clipboard = await ownClipboard("text/plain", input);
    try {
      await pasteAt(620, 140);
      await waitFor("the pasted text in the store", async () =>
        textsSaying(await storedElements(app), "Offered as text/plain").length > 0,
      );
      await settle();
      assert.equal(textsSaying(await storedElements(app), "Offered as text/plain").length, 1, "pasted once");
    } finally {
      await clipboard.stop();
    }
  });

  test("a paste the engine starts by another key (Shift+Insert) takes the same way", async () => {
    const clipboard = await ownClipboardText("Inserted by Shift");
    try {
      await run("xdotool", ["mousemove", "820", "140"]);
      await run("xdotool", ["mousemove", "821", "141"]);
      await run("xdotool", ["key", "shift+Insert"]);
      await waitFor("the pasted text in the store", async () =>
        textsSaying(await storedElements(app), "Inserted by Shift").length > 0,
      );
      await settle();
      assert.equal(textsSaying(await storedElements(app), "Inserted by Shift").length, 1, "pasted once");
    } finally {
      await clipboard.stop();
    }
  });

  test("the canvas kit's clipboard text from another program becomes its elements", async () => {
    const [x, y] = [820, 260];
    const rectangle = {
      id: "copied-rectangle", type: "rectangle", x: 10, y: 10, width: 140, height: 80, angle: 0,
      strokeColor: "#1971c2", backgroundColor: "transparent", fillStyle: "solid", strokeWidth: 2,
      strokeStyle: "solid", roughness: 0, opacity: 100, groupIds: [], frameId: null,
      roundness: null, seed: 7, version: 3, versionNonce: 11, isDeleted: false,
      boundElements: null, updated: 1, link: null, locked: false,
    };
    const copied = JSON.stringify({ type: "excalidraw/clipboard", elements: [rectangle], files: {} });
    const clipboard = await ownClipboardText(copied);
    try {
      await pasteAt(x, y);
      const rectangles = await waitFor("the pasted rectangle in the store", async () => {
        const found = (await storedElements(app)).filter((e) => e.type === "rectangle");
        return found.length > 0 && found;
      });
      const [pasted] = rectangles;
      assert.notEqual(pasted.id, "copied-rectangle", "a new element, as a paste makes");
      assert.equal(pasted.width, 140);
      assert.equal(pasted.strokeColor, "#1971c2");
      assert.ok(
        Math.abs(pasted.x + pasted.width / 2 - x) < 40 && Math.abs(pasted.y + pasted.height / 2 - y) < 40,
        `centred on the pointer (${x}, ${y}): at ${pasted.x}, ${pasted.y}`,
      );
      await settle();
      const elements = await storedElements(app);
      assert.equal(elements.filter((e) => e.type === "rectangle").length, 1, "pasted once");
      assert.equal(elements.filter((e) => e.type === "text" && e.text.includes("excalidraw/clipboard")).length, 0);
    } finally {
      await clipboard.stop();
    }
  });

  test("a text field keeps the engine's paste", async () => {
    const clipboard = await ownClipboardText("Renamed chat");
    try {
      await app.eval(
        "main",
        `const field = document.createElement("input");
         field.id = "paste-field";
         field.style.cssText = "position:fixed;left:40px;top:700px;width:240px;z-index:100000";
         document.body.append(field);
         field.focus();
         return null;`,
      );
      await run("xdotool", ["mousemove", "420", "420"]);
      await run("xdotool", ["key", "ctrl+v"]);
      await waitFor("the text in the field", async () =>
        (await app.eval("main", `return document.getElementById("paste-field").value`)) === "Renamed chat",
      );
      await settle();
      assert.equal(await app.eval("main", `return document.getElementById("paste-field").value`), "Renamed chat");
      assert.equal(textsSaying(await storedElements(app), "Renamed chat").length, 0, "nothing pasted on the canvas");
    } finally {
      await app.eval("main", `document.getElementById("paste-field")?.remove(); document.querySelector(".excalidraw")?.focus(); return null;`);
      await clipboard.stop();
    }
  });

  // What the page relies on: Ctrl+V whose key press is prevented starts no paste in the engine;
  // the same key let through does.
  test("a prevented Ctrl+V leaves the engine no paste", async () => {
    const input = join(dir, "prevented.txt");
    await run("sh", ["-c", 'printf "%s" "Let through" > "$1"', "sh", input]);
    const clipboard = await ownClipboard("text/plain", input);
    const seen = () =>
      app.eval("main", `return [window.__pastes, document.getElementById("prevented-field").value]`);
    try {
      await app.eval(
        "main",
        `const field = document.createElement("input");
         field.id = "prevented-field";
         field.style.cssText = "position:fixed;left:40px;top:700px;width:240px;z-index:100000";
         window.__pastes = 0;
         window.__prevent = true;
         field.addEventListener("keydown", (e) => { if (window.__prevent && e.ctrlKey && e.key === "v") e.preventDefault(); });
         field.addEventListener("paste", () => (window.__pastes += 1));
         document.body.append(field);
         field.focus();
         return null;`,
      );
      await run("xdotool", ["key", "ctrl+v"]);
      await settle();
      assert.deepEqual(await seen(), [0, ""], "prevented: no paste event, nothing pasted");
      await app.eval("main", `window.__prevent = false; return null;`);
      await run("xdotool", ["key", "ctrl+v"]);
      await waitFor("the paste let through", async () => (await seen())[1] === "Let through");
      assert.deepEqual(await seen(), [1, "Let through"]);
    } finally {
      await app.eval("main", `document.getElementById("prevented-field")?.remove(); document.querySelector(".excalidraw")?.focus(); return null;`);
      await clipboard.stop();
    }
  });

  test("the canvas kit's own text editing keeps the engine's paste", async () => {
    const clipboard = await ownClipboardText("Edited note");
    try {
      await run("xdotool", ["mousemove", "420", "620"]);
      await run("xdotool", ["key", "t"]);
      await run("xdotool", ["click", "1"]);
      await waitFor("the kit's text editor", () =>
        app.eval("main", `return document.activeElement?.matches(".excalidraw-wysiwyg") ?? false`),
      );
      await run("xdotool", ["key", "ctrl+v"]);
      await waitFor("the text in the editor", async () =>
        (await app.eval("main", `return document.querySelector(".excalidraw-wysiwyg")?.value ?? ""`)) === "Edited note",
      );
      await run("xdotool", ["key", "Escape"]);
      await waitFor("the edited text in the store", async () =>
        textsSaying(await storedElements(app), "Edited note").length > 0,
      );
      await settle();
      assert.equal(textsSaying(await storedElements(app), "Edited note").length, 1, "pasted once");
    } finally {
      await clipboard.stop();
    }
  });

  test("text over the limit is refused with a note, and nothing of it is pasted", async () => {
    const before = (await storedElements(app)).length;
    const clipboard = await ownClipboardText("x".repeat(4 * 1024 * 1024 + 1));
    try {
      await pasteAt(620, 380);
      const note = await waitFor("the note", () =>
        app.eval("main", `return document.querySelector("[data-testid=clipboard-note]")?.textContent ?? ""`),
      );
      assert.match(note, /Nothing was pasted: the text on the clipboard is larger than 4 MiB/);
      await settle();
      assert.equal((await storedElements(app)).length, before, "nothing pasted");
    } finally {
      await clipboard.stop();
    }
  });

  test("only the overlay's page may read the clipboard", async () => {
    assert.deepEqual(await app.invoke("timer-toast", "read_clipboard"), {
      ok: false,
      error: "command read_clipboard not allowed from window 'timer-toast'",
    });
  });
});
