// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import type { InkveilMessage } from "../../bridge/globals";
import { installFakeShell, removeFakeShell } from "../../bridge/test-support";
import { checkForUpdate, type SkippedVersion } from "./check-for-update";

const SETTINGS = {
  currentVersion: "0.0.27",
  latestVersionUrl: "https://releases.example/latest.txt",
  downloadUrl: "https://example.app/download",
};

function serveLatest(body: string) {
  vi.stubGlobal(
    "fetch",
    vi.fn(async () => new Response(body)),
  );
}

/** The shell answers the ask dialog with `yes`; returns what the page sent. */
function shellAnswering(yes: boolean | Error) {
  const post = installFakeShell((message: InkveilMessage) => {
    if (message.cmd !== "shell:dialog.ask") return null;
    if (yes instanceof Error) throw yes;
    return yes;
  });
  return () => post.mock.calls.map(([message]) => message);
}

afterEach(() => {
  removeFakeShell();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("checkForUpdate", () => {
  it("asks with the fixed texts and opens the download page on yes", async () => {
    serveLatest("0.0.28\n");
    const sent = shellAnswering(true);
    const skipped: SkippedVersion = { version: "" };
    await checkForUpdate(SETTINGS, skipped);
    expect(sent()).toEqual([
      {
        cmd: "shell:dialog.ask",
        args: {
          message:
            "A new version 0.0.28 is available!\n\nCurrent version: 0.0.27\n\nWould you like to download it now?",
          title: "Update Available",
          kind: "info",
          yesButtonLabel: "Install latest version",
          noButtonLabel: "Skip this version",
        },
      },
      {
        cmd: "shell:opener.open",
        args: { url: "https://example.app/download", with: null },
      },
    ]);
    expect(skipped.version).toBe("");
  });

  it("remembers a declined version and does not offer it again", async () => {
    serveLatest("0.0.28");
    const sent = shellAnswering(false);
    const skipped: SkippedVersion = { version: "" };
    await checkForUpdate(SETTINGS, skipped);
    expect(skipped.version).toBe("0.0.28");
    await checkForUpdate(SETTINGS, skipped);
    expect(sent().map((m) => m.cmd)).toEqual(["shell:dialog.ask"]);

    // A still newer release is offered again.
    serveLatest("0.0.29");
    await checkForUpdate(SETTINGS, skipped);
    expect(sent().map((m) => m.cmd)).toEqual([
      "shell:dialog.ask",
      "shell:dialog.ask",
    ]);
  });

  it.each(["0.0.27", "0.0.9", "0.1", ""])(
    "stays quiet for latest %j",
    async (body) => {
      serveLatest(body);
      const sent = shellAnswering(true);
      await checkForUpdate(SETTINGS, { version: "" });
      expect(sent()).toEqual([]);
    },
  );

  it("logs a dialog that cannot be shown", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    serveLatest("0.0.28");
    const failure = new Error("Window not found");
    shellAnswering(failure);
    const skipped: SkippedVersion = { version: "" };
    await checkForUpdate(SETTINGS, skipped);
    expect(log).toHaveBeenCalledExactlyOnceWith(
      "Error showing update dialog:",
      failure,
    );
    expect(skipped.version).toBe("");
  });
});
