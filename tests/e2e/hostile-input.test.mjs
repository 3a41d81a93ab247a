// Hostile input sent to the bridge from the real pages: each is refused with a clear error,
// nothing changes and the app keeps answering. (How fast the refusals come and how long they hold
// up the main loop is measured in bench/hostile_messages.mjs.)
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { App } from "./support/app.mjs";

// Posts JSON text built in the page (without JSON.stringify, which gives up on deep values
// itself) and answers the error text, or "answered" if the shell took it.
const postText = (buildText) =>
  `const text = ${buildText};
   try { await window.webkit.messageHandlers.inkveil.postMessage(text); return "answered"; }
   catch (e) { return String(e && e.message || e); }`;

describe("hostile bridge input", () => {
  let app;
  before(async () => (app = await App.start()));
  after(async () => app?.dispose());

  async function stillAnswers() {
    assert.equal(app.process.exitCode, null, "the app keeps running");
    const status = await app.invoke("main", "get_timer_status");
    assert.equal(status.ok, true, status.error);
    return status.value;
  }

  test("messages nested 100 000 deep are refused before parsing", async () => {
    const deep = `"[".repeat(100000) + "]".repeat(100000)`;
    for (const [what, text] of [
      ["in the args of a small command", `'{"cmd":"get_timer_status","args":{"a":' + ${deep} + '}}'`],
      ["in the args of a large command", `'{"cmd":"save_page","args":{"a":' + ${deep} + '}}'`],
      ["as the whole message", deep],
    ]) {
      const error = await app.eval("main", postText(text));
      assert.match(error, /nested deeper than 64 levels/, what);
    }
    await stillAnswers();
  });

  test("the page's own bridge refuses a value too deep to write as JSON", async () => {
    // As the page's bridge sends it: JSON.stringify in the page gives up, nothing is posted.
    const error = await app.eval(
      "main",
      `let deep = [];
       for (let i = 0; i < 100000; i++) deep = [deep];
       try { JSON.stringify({ cmd: "get_timer_status", args: { deep } }); return "written"; }
       catch (e) { return e.name; }`,
    );
    assert.equal(error, "RangeError");
    await stillAnswers();
  });

  test("a 50 MB message from the toast page is refused by its size", async () => {
    const error = await app.eval(
      "timer-toast",
      postText(`'{"cmd":"shell:event.listen","args":{"event":"' + "x".repeat(50 * 1024 * 1024) + '"}}'`),
    );
    assert.match(error, /bridge message too large: \d+ bytes for command shell:event\.listen \(at most 1048576\)/);
    // A message claiming a large command is held to its real command's limit once parsed.
    const claimed = await app.eval(
      "timer-toast",
      postText(`'{"cmd":"save_page","args":{"event":"' + "x".repeat(2 * 1024 * 1024) + '"}}'`),
    );
    assert.match(claimed, /not allowed|too large/);
    await stillAnswers();
  });

  test("start_timer refuses durations out of range and starts nothing", async () => {
    for (const [seconds, error] of [
      [1e15, "Invalid duration: 1000000000000000 seconds (at most 359999)"],
      [360000, "Invalid duration: 360000 seconds (at most 359999)"],
      [0, /./],
    ]) {
      const answer = await app.invoke("main", "start_timer", { seconds });
      assert.equal(answer.ok, false, String(seconds));
      if (typeof error === "string") assert.equal(answer.error, error);
      else assert.match(answer.error, error);
    }
    const status = await stillAnswers();
    assert.equal(status.running, false);
  });
});
