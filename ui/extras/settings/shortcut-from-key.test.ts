import { describe, expect, it } from "vitest";
import { shortcutFromKey, type RecordedKey } from "./shortcut-from-key";

const press = (
  key: string,
  code: string,
  mods: Partial<RecordedKey> = {},
): RecordedKey => ({
  key,
  code,
  ctrlKey: false,
  altKey: false,
  shiftKey: false,
  metaKey: false,
  ...mods,
});

describe("shortcutFromKey", () => {
  it.each([
    [
      "Ctrl+Alt+O",
      press("o", "KeyO", { ctrlKey: true, altKey: true }),
      { kind: "set", accelerator: "<Control><Alt>o" },
    ],
    // The physical key, not what Shift makes it type.
    [
      "Ctrl+Shift+/",
      press("?", "Slash", { ctrlKey: true, shiftKey: true }),
      { kind: "set", accelerator: "<Control><Shift>slash" },
    ],
    [
      "Super+1",
      press("!", "Digit1", { metaKey: true }),
      { kind: "set", accelerator: "<Super>1" },
    ],
    ["F5 alone", press("F5", "F5"), { kind: "set", accelerator: "F5" }],
    [
      "Ctrl+PageUp",
      press("PageUp", "PageUp", { ctrlKey: true }),
      { kind: "set", accelerator: "<Control>Page_Up" },
    ],
    // A plain letter is recorded; the shell refuses it with its reason.
    ["plain O", press("o", "KeyO"), { kind: "set", accelerator: "o" }],
    ["Escape alone", press("Escape", "Escape"), { kind: "cancel" }],
    [
      "Ctrl+Escape",
      press("Escape", "Escape", { ctrlKey: true }),
      { kind: "set", accelerator: "<Control>Escape" },
    ],
    ["Backspace alone", press("Backspace", "Backspace"), { kind: "clear" }],
    [
      "Control held",
      press("Control", "ControlLeft", { ctrlKey: true }),
      { kind: "pending" },
    ],
    [
      "Shift held",
      press("Shift", "ShiftLeft", { shiftKey: true }),
      { kind: "pending" },
    ],
    [
      "a keypad key",
      press("5", "Numpad5", { ctrlKey: true }),
      { kind: "unknown", key: "5" },
    ],
  ])("%s", (_name, key, step) => {
    expect(shortcutFromKey(key)).toEqual(step);
  });
});
