// @vitest-environment jsdom
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { InkveilMessage } from "./globals";
import { installFakeShell, removeFakeShell, shellEmit } from "./test-support";
import { useShellEvent } from "./use-shell-event";

declare global {
  var IS_REACT_ACT_ENVIRONMENT: boolean;
}
globalThis.IS_REACT_ACT_ENVIRONMENT = true;

// The shell confirms each subscription when the test says so.
let confirm: (() => void)[];
let post: ReturnType<typeof installFakeShell>;
let nextId: number;

beforeEach(() => {
  confirm = [];
  nextId = 7;
  post = installFakeShell((m: InkveilMessage) => {
    if (m.cmd !== "shell:event.listen") return null;
    const id = nextId++;
    return new Promise((resolve) => confirm.push(() => resolve(id)));
  });
});
afterEach(removeFakeShell);

const sent = () => post.mock.calls.map(([m]) => m);
const settle = () => act(async () => {});

function Listener({ label, seen }: { label: string; seen: string[] }) {
  useShellEvent("show-settings", () => seen.push(label));
  return null;
}

describe("useShellEvent", () => {
  it("subscribes once and calls the handler of the latest render", async () => {
    const seen: string[] = [];
    const root = createRoot(document.createElement("div"));
    await act(async () => root.render(<Listener label="first" seen={seen} />));
    confirm.shift()?.();
    await settle();
    await act(async () => root.render(<Listener label="second" seen={seen} />));
    shellEmit("show-settings", null);

    expect(seen).toEqual(["second"]);
    expect(sent()).toEqual([
      { cmd: "shell:event.listen", args: { event: "show-settings" } },
    ]);

    await act(async () => root.unmount());
    shellEmit("show-settings", null);
    expect(seen).toEqual(["second"]);
    expect(sent().at(-1)).toEqual({
      cmd: "shell:event.unlisten",
      args: { event: "show-settings", id: 7 },
    });
  });

  it("ends a subscription the shell confirms only after unmount", async () => {
    const seen: string[] = [];
    const root = createRoot(document.createElement("div"));
    await act(async () => root.render(<Listener label="gone" seen={seen} />));
    await act(async () => root.unmount());
    confirm.shift()?.();
    await settle();
    shellEmit("show-settings", null);

    expect(seen).toEqual([]);
    expect(sent().at(-1)).toEqual({
      cmd: "shell:event.unlisten",
      args: { event: "show-settings", id: 7 },
    });
  });

  it("reports a subscription the shell refuses", async () => {
    removeFakeShell();
    installFakeShell(() => {
      throw new Error("the application is still starting");
    });
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const root = createRoot(document.createElement("div"));
    await act(async () => root.render(<Listener label="x" seen={[]} />));
    await settle();

    expect(errors).toHaveBeenCalledWith(
      "Failed to listen for show-settings:",
      expect.objectContaining({ message: "the application is still starting" }),
    );
    errors.mockRestore();
    await act(async () => root.unmount());
  });
});
