// Bridge calls from the real pages, answered by the real shell.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { App, waitFor, run } from "./support/app.mjs";

describe("command bridge", () => {
  let app;
  before(async () => (app = await App.start()));
  after(async () => app?.dispose());

  test("set_window_opacity tints window and page; bad arguments change nothing", async () => {
    assert.deepEqual(
      await app.invoke("main", "set_window_opacity", { opacity: 0.8, r: 0, g: 0, b: 0 }),
      { ok: true, value: null },
    );
    let s = await app.state("main");
    assert.deepEqual(s.window_background, [0, 0, 0, 204]);
    assert.deepEqual(s.page_background, [0, 0, 0, 204]);

    for (const args of [
      { opacity: 0.5, r: 256, g: 0, b: 0 },
      { opacity: 0.5, r: 0, g: 0 },
      { opacity: 0.5, r: 1.5, g: 0, b: 0 },
    ]) {
      const answer = await app.invoke("main", "set_window_opacity", args);
      assert.equal(answer.ok, false, JSON.stringify(args));
      assert.match(answer.error, /invalid args/);
    }
    s = await app.state("main");
    assert.deepEqual(s.window_background, [0, 0, 0, 204]);
    assert.deepEqual(s.page_background, [0, 0, 0, 204]);
  });

  test("unknown commands are rejected with the bridge's text", async () => {
    const answer = await app.invoke("main", "rm_rf", {});
    assert.equal(answer.ok, false);
    assert.match(answer.error, /not found/);
  });

  test("a reply object reaches the page with its keys in the documented order", async () => {
    // As the page's bridge asks: JSON text both ways (a value handed back is rebuilt by the
    // engine, which does not keep key order).
    const keys = await app.eval(
      "main",
      `const text = await window.webkit.messageHandlers.inkveil.postMessage('{"cmd":"get_timer_status","args":{}}');
       return Object.keys(JSON.parse(text));`,
    );
    assert.deepEqual(keys, ["running", "paused", "remaining_secs"]);
  });

  test("toggle_window_visibility hides, then shows and focuses the overlay", async () => {
    assert.equal((await app.invoke("main", "toggle_window_visibility")).ok, true);
    await waitFor("overlay hidden", async () => !(await app.state("main")).mapped);
    assert.equal((await app.invoke("main", "toggle_window_visibility")).ok, true);
    await waitFor("overlay shown and focused", async () => {
      const s = await app.state("main");
      return s.mapped && s.focused;
    });
  });

  test("built-in commands follow the window permissions", async () => {
    const listen = { event: "timer-toast-show" };
    assert.equal((await app.invoke("timer-toast", "shell:event.listen", listen)).ok, true);
    assert.equal((await app.invoke("main", "shell:event.listen", listen)).ok, true);
    const refused = await app.invoke("cursor-highlight", "shell:event.listen", listen);
    assert.equal(refused.ok, false);
    assert.match(refused.error, /not allowed/);

    const confirm = { message: "Sure?", title: "Check", kind: "warning" };
    const fromRing = await app.invoke("cursor-circle-highlight", "shell:dialog.confirm", confirm);
    assert.equal(fromRing.ok, false);
    assert.match(fromRing.error, /not allowed/);

    for (const url of ["file:///etc/passwd", "javascript:alert(1)"]) {
      const answer = await app.invoke("main", "shell:opener.open", { url });
      assert.equal(answer.ok, false, url);
    }
  });

  test("a confirm dialog from the overlay opens natively and answers the choice", async () => {
    await app.eval(
      "main",
      `window.__confirmAnswer = undefined;
       window.webkit.messageHandlers.inkveil
         .postMessage({cmd: "shell:dialog.confirm", args: {message: "Clear it?", title: "E2E confirm",
           kind: "warning", okButtonLabel: "Clear", cancelButtonLabel: "Keep"}})
         .then((v) => (window.__confirmAnswer = v));
       return null;`,
    );
    const [dialog] = await waitFor("the dialog window", async () => {
      const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", "^E2E confirm$"]);
      return stdout.split("\n").filter(Boolean);
    });
    await run("xdotool", ["windowfocus", "--sync", dialog]);
    await run("xdotool", ["key", "Escape"]);
    assert.equal(
      await waitFor("the answer", async () => {
        const v = await app.eval("main", "return window.__confirmAnswer");
        return v === false ? "no" : v === true ? "yes" : null;
      }),
      "no",
    );
  });

  test("after the overlay is closed its commands find no window", async () => {
    await app.control.request({ op: "close", window: "main" });
    const answer = await app.invoke("timer-toast", "toggle_window_visibility");
    assert.deepEqual(answer, { ok: false, error: "Window not found" });
    const opacity = await app.invoke("timer-toast", "set_window_opacity", { opacity: 0, r: 0, g: 0, b: 0 });
    assert.deepEqual(opacity, { ok: false, error: "Window not found" });
    assert.equal(app.process.exitCode, null, "the process keeps running");
  });
});
