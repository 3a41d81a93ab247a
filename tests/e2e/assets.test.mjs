// The page scheme serves the embedded files only, each with the content-security policy.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { App } from "./support/app.mjs";

describe("embedded page assets", () => {
  let app;
  before(async () => (app = await App.start()));
  after(async () => app?.dispose());

  const status = (path) =>
    app.eval("main", `try { return (await fetch(${JSON.stringify(path)})).status; } catch (e) { return "error: " + e.message; }`);

  test("served files carry the policy header", async () => {
    const headers = await app.eval(
      "main",
      `const r = await fetch("/index.html");
       return { status: r.status, csp: r.headers.get("content-security-policy"), type: r.headers.get("content-type") };`,
    );
    assert.equal(headers.status, 200);
    assert.match(headers.type, /^text\/html/);
    assert.match(headers.csp, /^default-src 'self'; script-src 'self' 'unsafe-eval';/);
    assert.match(headers.csp, /connect-src 'self' https:\/\/[^ ;]+; worker-src 'self' blob:$/);
    assert.equal(await status("/favicon.png"), 200);
  });

  test("traversal and unknown paths get 404, never a file from disk", async () => {
    for (const path of ["/etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/assets/..%2f..%2fetc/passwd", "/nope.js", "/assets/"]) {
      const got = await status(path);
      assert.ok(got === 404 || String(got).startsWith("error"), `${path} → ${got}`);
    }
  });

  test("the page requests nothing outside its own origin", async () => {
    const foreign = await app.eval(
      "main",
      `return performance.getEntriesByType("resource").map((e) => e.name).filter((n) => !n.startsWith(location.origin));`,
    );
    assert.deepEqual(foreign, []);
    assert.equal(await app.eval("main", "return location.origin"), "inkveil://app");
  });
});
