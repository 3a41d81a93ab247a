import { describe, expect, it } from "vitest";
import { writtenAndGenerated } from "../scripts/contract-types.mjs";
import { LARGE_COMMANDS } from "./contract";
import type { invoke } from "./invoke";
import type { listen } from "./listen";

describe("the bridge contract", () => {
  it("the page's types are generated from the current table", async () => {
    const [written, generated] = await writtenAndGenerated();
    expect(written).toBe(generated);
  });

  it("every command that carries drawings or images takes large messages", () => {
    expect([...LARGE_COMMANDS].sort()).toEqual([
      "copy_image_to_clipboard",
      "finish_export",
      "import_workspace",
      "patch_page",
      "put_file",
      "save_export",
      "save_page",
    ]);
  });
});

// Never run: tsc checks that each call the table does not allow is refused.
export function refusedByTheTypeCheck(send: typeof invoke, on: typeof listen) {
  // @ts-expect-error an unknown command
  void send("save_pages", { chatId: "c", page: "{}" });
  // @ts-expect-error a missing key
  void send("save_page", { page: "{}" });
  // @ts-expect-error a misspelt key
  void send("save_page", { chatID: "c", page: "{}" });
  // @ts-expect-error a wrong type
  void send("set_start_minimized", { enabled: "yes" });
  // @ts-expect-error a key for a command that takes none
  void send("pause_timer", { now: true });
  // @ts-expect-error a format the shell does not write
  void send("save_export", { format: "gif", data: "", name: "" });
  // @ts-expect-error arguments left out of a command that needs them
  void send("load_page");
  // @ts-expect-error an unknown event
  void on("timer-ticks", () => {});
  // @ts-expect-error a payload read as the wrong type
  void on("timer-tick", (e) => e.payload.toUpperCase());
  // Allowed: optional keys left out or null.
  void send("shell:opener.open", { url: "https://example.org", with: null });
  void send("finish_export", { id: 1, error: "cancelled" });
}
