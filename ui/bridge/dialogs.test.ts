// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { ask, confirm } from "./dialogs";
import { openUrl } from "./opener";
import { installFakeShell, removeFakeShell } from "./test-support";

afterEach(removeFakeShell);

describe("built-in shell commands", () => {
  it.each([
    [
      "confirm",
      () =>
        confirm("Clear the canvas?", {
          title: "Clear",
          kind: "warning",
          okLabel: "Clear",
          cancelLabel: "Keep",
        }),
      {
        cmd: "shell:dialog.confirm",
        args: {
          message: "Clear the canvas?",
          title: "Clear",
          kind: "warning",
          okButtonLabel: "Clear",
          cancelButtonLabel: "Keep",
        },
      },
    ],
    [
      "ask",
      () =>
        ask("Install update?", {
          title: "Update",
          kind: "info",
          yesLabel: "Install",
          noLabel: "Later",
        }),
      {
        cmd: "shell:dialog.ask",
        args: {
          message: "Install update?",
          title: "Update",
          kind: "info",
          yesButtonLabel: "Install",
          noButtonLabel: "Later",
        },
      },
    ],
    [
      "openUrl",
      () => openUrl("mailto:hello@example.com"),
      {
        cmd: "shell:opener.open",
        args: { url: "mailto:hello@example.com", with: null },
      },
    ],
  ])("%s sends the shell's argument names", async (_, call, message) => {
    const post = installFakeShell(() => true);
    await call();
    // Compare what the shell receives: the message as JSON.
    expect(JSON.parse(JSON.stringify(post.mock.calls[0]?.[0]))).toEqual(
      message,
    );
  });

  it("dialogs resolve with the shell's boolean answer", async () => {
    installFakeShell(({ cmd }) => cmd === "shell:dialog.ask");
    await expect(confirm("?")).resolves.toBe(false);
    await expect(ask("?")).resolves.toBe(true);
  });
});
