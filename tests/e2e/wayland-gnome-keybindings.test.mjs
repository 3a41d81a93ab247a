// GNOME before its portal binds shortcuts (the XWayland path): with the user's consent the app
// writes GNOME's custom keybindings, read back here from outside through gsettings in the same
// keyfile store; switched off, exactly its own entries go.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { App, APP_ID, run } from "./support/app.mjs";

const LIST = "org.gnome.settings-daemon.plugins.media-keys";
const ENTRY = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
const BASE = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

describe("wayland: GNOME custom keybindings", () => {
  let app;
  let config;
  let dataHome;
  // What GNOME reads: the keyfile store under config, as the app writes it.
  const env = () => ({ ...process.env, GSETTINGS_BACKEND: "keyfile", XDG_CONFIG_HOME: config });
  const gsettings = async (...args) => (await run("gsettings", args, { env: env() })).stdout.trim();
  const entry = async (id) =>
    Promise.all(["name", "binding", "command"].map((key) => gsettings("get", `${ENTRY}:${BASE}${id}/`, key)));

  before(async () => {
    config = mkdtempSync(join(tmpdir(), "inkveil-gnome-"));
    dataHome = mkdtempSync(join(tmpdir(), "inkveil-gnome-data-"));
    // The user's own entry, there before.
    await gsettings("set", `${ENTRY}:${BASE}custom0/`, "name", "Terminal");
    await gsettings("set", `${ENTRY}:${BASE}custom0/`, "binding", "<Super>t");
    await gsettings("set", LIST, "custom-keybindings", `['${BASE}custom0/']`);
    // Answered "Not now" at an earlier start: no question this time.
    mkdirSync(join(dataHome, APP_ID), { recursive: true });
    writeFileSync(join(dataHome, APP_ID, "desktop-keybindings.json"), '{"gnome_keybindings": false}');
    app = await App.start({
      dataHome,
      env: { XDG_SESSION_TYPE: "wayland", XDG_CURRENT_DESKTOP: "GNOME", GSETTINGS_BACKEND: "keyfile", XDG_CONFIG_HOME: config },
    });
  });
  after(async () => {
    await app?.dispose();
    rmSync(config, { recursive: true, force: true });
    rmSync(dataHome, { recursive: true, force: true });
  });

  test("the switch writes an entry per shortcut, a rebinding rewrites it, off removes exactly ours", async () => {
    assert.deepEqual(await app.invoke("main", "get_desktop_keybindings"), { ok: true, value: { offered: true, enabled: false } });
    assert.deepEqual(await app.invoke("main", "set_desktop_keybindings", { enabled: true }), {
      ok: true,
      value: { offered: true, enabled: true },
    });
    const list = await gsettings("get", LIST, "custom-keybindings");
    assert.match(list, new RegExp(`^\\['${BASE}custom0/', '${BASE}inkveil-toggle-overlay/'`), list);
    assert.match(list, /inkveil-pass-through\//);
    const [name, binding, command] = await entry("inkveil-toggle-overlay");
    assert.equal(name, "'Inkveil: Show/Hide'");
    assert.equal(binding, "'<Control><Shift>d'");
    assert.match(command, new RegExp(`^'${process.env.INKVEIL_BIN.replace(/[/.]/g, "\\$&")} --toggle'$`), command);

    const rebound = await app.invoke("main", "set_shortcut", { id: "toggle-overlay", accelerator: "<Control><Alt>o" });
    assert.equal(rebound.ok, true, JSON.stringify(rebound));
    assert.equal((await entry("inkveil-toggle-overlay"))[1], "'<Control><Alt>o'");

    await app.invoke("main", "set_desktop_keybindings", { enabled: false });
    assert.equal(await gsettings("get", LIST, "custom-keybindings"), `['${BASE}custom0/']`);
    assert.deepEqual(await entry("custom0"), ["'Terminal'", "'<Super>t'", "''"]);
    assert.deepEqual(await entry("inkveil-toggle-overlay"), ["''", "''", "''"]);
  });
});
