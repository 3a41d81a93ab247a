// @vitest-environment jsdom
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { InkveilMessage } from "../../bridge/globals";
import {
  installFakeShell,
  removeFakeShell,
  shellEmit,
} from "../../bridge/test-support";
import {
  DEFAULT_GLOBAL_SHORTCUTS,
  type GlobalShortcut,
} from "../shortcuts/global-shortcut-list";
import { ShortcutsSetting } from "./ShortcutsSetting";

declare global {
  var IS_REACT_ACT_ENVIRONMENT: boolean;
}
globalThis.IS_REACT_ACT_ENVIRONMENT = true;

// The shell's side: the list as it stands, and its refusals.
let list: GlobalShortcut[] = [...DEFAULT_GLOBAL_SHORTCUTS];
const refusals: Record<string, string> = {
  "<Control><Shift>c": "Ctrl+Shift+C is already used by Cursor highlight",
  "<Control><Alt>h":
    "Ctrl+Alt+H cannot be used: the combination is held by another application; Ctrl+Shift+D is kept",
};
const shown = (accelerator: string) =>
  accelerator
    .replace("<Control>", "Ctrl+")
    .replace("<Alt>", "Alt+")
    .replace(
      /^(.*\+)?([a-z])$/,
      (_m, mods: string | undefined, key: string) =>
        (mods ?? "") + key.toUpperCase(),
    );

// Who owns the keys: null as on X11, or a compositor that binds them itself.
let owner: "sway" | null = null;
const desktopLines = () => [
  "# Inkveil: paste into ~/.config/sway/config, then reload (swaymsg reload)",
  `bindsym --no-repeat ${list[0]!.display} exec /usr/bin/inkveil --toggle`,
];

// GNOME's keybindings for the shortcuts: offered or not, and a refusal to write them.
let keybindings = { offered: false, enabled: false };
let keybindingRefusal: string | null = null;

let root: Root;
let post: ReturnType<typeof installFakeShell>;
const sent = (cmd: string) =>
  post.mock.calls
    .map(([m]: [InkveilMessage]) => m)
    .filter((m) => m.cmd === cmd)
    .map((m) => m.args);

beforeAll(async () => {
  post = installFakeShell((m) => {
    if (m.cmd === "shell:event.listen") return 3;
    if (m.cmd === "get_shortcuts") return list;
    if (m.cmd === "get_desktop_keybindings") return keybindings;
    if (m.cmd === "set_desktop_keybindings") {
      if (keybindingRefusal) throw new Error(keybindingRefusal);
      keybindings = { ...keybindings, ...(m.args as { enabled: boolean }) };
      return keybindings;
    }
    if (m.cmd === "get_desktop_bindings")
      return { owner, lines: owner ? desktopLines() : [] };
    if (m.cmd === "set_shortcut") {
      const { id, accelerator } = m.args as { id: string; accelerator: string };
      if (refusals[accelerator]) throw new Error(refusals[accelerator]);
      list = list.map((s) =>
        s.id === id ? { ...s, accelerator, display: shown(accelerator) } : s,
      );
      return list;
    }
    if (m.cmd === "reset_shortcuts") {
      list = [...DEFAULT_GLOBAL_SHORTCUTS];
      return list;
    }
    return null;
  });
  const container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  await act(async () => root.render(<ShortcutsSetting />));
});

afterAll(() => {
  act(() => root.unmount());
  document.body.replaceChildren();
  removeFakeShell();
});

const byTestId = (id: string) =>
  document.querySelector<HTMLElement>(`[data-testid="${id}"]`);
const rowText = (id: string) =>
  byTestId(`shortcut-recorder-${id}`)!.textContent;
const errorText = (id: string) =>
  byTestId(`shortcut-error-${id}`)?.textContent ?? null;

async function record(id: string, init: KeyboardEventInit) {
  await act(async () => byTestId(`shortcut-recorder-${id}`)!.click());
  await act(async () => {
    window.dispatchEvent(new KeyboardEvent("keydown", init));
  });
}

describe("the shortcuts section", () => {
  it("lists every global shortcut with its combination", () => {
    expect(byTestId("desktop-owned-keys")).toBeNull();
    expect(rowText("toggle-overlay")).toBe("CtrlShiftD");
    expect(rowText("show-shortcuts")).toBe("CtrlShift/");
    expect(document.querySelectorAll(".shortcut-row")).toHaveLength(7);
  });

  it("records a combination, sends it and shows what the shell answers", async () => {
    // A modifier alone waits for the rest of the combination.
    await record("toggle-overlay", {
      key: "Control",
      code: "ControlLeft",
      ctrlKey: true,
    });
    expect(sent("set_shortcut")).toEqual([]);
    expect(rowText("toggle-overlay")).toContain("Press keys");
    await act(async () => {
      window.dispatchEvent(
        new KeyboardEvent("keydown", {
          key: "o",
          code: "KeyO",
          ctrlKey: true,
          altKey: true,
        }),
      );
    });
    expect(sent("set_shortcut")).toEqual([
      { id: "toggle-overlay", accelerator: "<Control><Alt>o" },
    ]);
    expect(rowText("toggle-overlay")).toBe("CtrlAltO");
  });

  it("Escape cancels and leaves the key to no one else; Backspace clears", async () => {
    const elsewhere: string[] = [];
    const listener = (e: KeyboardEvent) => elsewhere.push(e.key);
    document.addEventListener("keydown", listener, true);
    await record("toggle-ring", { key: "Escape", code: "Escape" });
    document.removeEventListener("keydown", listener, true);
    expect(elsewhere).toEqual([]);
    expect(sent("set_shortcut")).toHaveLength(1);
    expect(rowText("toggle-ring")).toBe("CtrlShiftC");

    await record("toggle-ring", { key: "Backspace", code: "Backspace" });
    expect(sent("set_shortcut").at(-1)).toEqual({
      id: "toggle-ring",
      accelerator: "",
    });
    expect(rowText("toggle-ring")).toBe("Not set");
  });

  it("a refusal shows inline on its row until the next change", async () => {
    await record("pass-through", {
      key: "c",
      code: "KeyC",
      ctrlKey: true,
      shiftKey: true,
    });
    expect(errorText("pass-through")).toBe(
      "Ctrl+Shift+C is already used by Cursor highlight",
    );
    expect(rowText("pass-through")).toBe("CtrlShiftG");

    await record("toggle-overlay", {
      key: "h",
      code: "KeyH",
      ctrlKey: true,
      altKey: true,
    });
    expect(errorText("toggle-overlay")).toMatch(
      /held by another application; Ctrl\+Shift\+D is kept/,
    );
    expect(errorText("pass-through")).not.toBeNull();

    await act(async () => byTestId("shortcut-recorder-pass-through")!.click());
    expect(errorText("pass-through")).toBeNull();
  });

  it("follows changes made elsewhere and resets to the defaults", async () => {
    await act(async () =>
      shellEmit("shortcuts-changed", [
        { ...DEFAULT_GLOBAL_SHORTCUTS[0], accelerator: "F9", display: "F9" },
        ...DEFAULT_GLOBAL_SHORTCUTS.slice(1),
      ]),
    );
    expect(rowText("toggle-overlay")).toBe("F9");
    await act(async () => byTestId("shortcut-reset")!.click());
    expect(sent("reset_shortcuts")).toHaveLength(1);
    expect(rowText("toggle-overlay")).toBe("CtrlShiftD");
    expect(errorText("toggle-overlay")).toBeNull();
  });

  it("holds no global shortcut while recording, and takes them back however it ends", async () => {
    const suspensions = () =>
      sent("suspend_global_shortcuts").map(
        (a) => (a as { suspended: boolean }).suspended,
      );
    const section = () =>
      byTestId("shortcut-settings")!.dataset.globalShortcuts;
    const startRecording = async () => {
      await act(async () =>
        byTestId("shortcut-recorder-next-monitor")!.click(),
      );
      expect(section()).toBe("suspended");
    };
    const press = (init: KeyboardEventInit) =>
      act(async () => {
        window.dispatchEvent(new KeyboardEvent("keydown", init));
      });
    const shift = { ctrlKey: true, shiftKey: true };
    const endings: [string, () => Promise<void>][] = [
      ["Escape", () => press({ key: "Escape", code: "Escape" })],
      ["a set", () => press({ key: "k", code: "KeyK", ...shift })],
      ["a refusal", () => press({ key: "c", code: "KeyC", ...shift })],
      ["the section closed", () => act(async () => root.render(<></>))],
    ];
    for (const [ending, end] of endings) {
      const before = suspensions().length;
      await startRecording();
      await end();
      expect(suspensions().slice(before), ending).toEqual([true, false]);
    }
    await act(async () => root.render(<ShortcutsSetting />));
    expect(section()).toBe("held");
  });

  it("where the desktop owns the keys, shows the lines to paste as the keys now are", async () => {
    owner = "sway";
    await act(async () => root.render(<></>));
    await act(async () => root.render(<ShortcutsSetting />));
    expect(byTestId("desktop-owned-keys")!.textContent).toMatch(
      /sway owns the global keys/,
    );
    expect(byTestId("desktop-key-lines")!.textContent).toBe(
      desktopLines().join("\n"),
    );
    // The recorders stay: a changed key changes the lines to paste.
    list = [
      { ...DEFAULT_GLOBAL_SHORTCUTS[0]!, accelerator: "F9", display: "F9" },
      ...DEFAULT_GLOBAL_SHORTCUTS.slice(1),
    ];
    await act(async () => shellEmit("shortcuts-changed", list));
    expect(rowText("toggle-overlay")).toBe("F9");
    expect(byTestId("desktop-key-lines")!.textContent).toContain(
      "bindsym --no-repeat F9 exec",
    );
  });

  it("where GNOME offers its keybindings, a switch adds and removes them and a refusal springs back", async () => {
    const toggle = () => byTestId("desktop-keybindings");
    expect(toggle()).toBeNull();
    keybindings = { offered: true, enabled: false };
    await act(async () => root.render(<></>));
    await act(async () => root.render(<ShortcutsSetting />));
    expect(toggle()!.getAttribute("aria-checked")).toBe("false");
    await act(async () => toggle()!.click());
    expect(sent("set_desktop_keybindings")).toEqual([{ enabled: true }]);
    expect(toggle()!.getAttribute("aria-checked")).toBe("true");

    keybindingRefusal = "GNOME's keybinding list cannot be written";
    await act(async () => toggle()!.click());
    expect(toggle()!.getAttribute("aria-checked")).toBe("true");
    expect(document.body.textContent).toContain(
      "GNOME's keybinding list cannot be written",
    );
    keybindingRefusal = null;
    keybindings = { offered: false, enabled: false };
  });
});
