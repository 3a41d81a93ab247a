// The table of canvas tool keys against the kit's own key handling: each key
// pressed on the canvas must select its tool in the kit's toolbar.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import path from "node:path";
import ts from "typescript";
import { UI_ROOT } from "./support/dist.mjs";
import { startWorkspaceSite, until } from "./support/workspace-page.mjs";

/** The table as the page is built from it, not a copy. */
async function loadToolKeys() {
  const source = await readFile(
    path.join(UI_ROOT, "extras/shortcuts/tool-keys.ts"),
    "utf8",
  );
  const { outputText } = ts.transpileModule(source, {
    compilerOptions: {
      module: ts.ModuleKind.ESNext,
      target: ts.ScriptTarget.ES2022,
    },
  });
  const url = `data:text/javascript;base64,${Buffer.from(outputText).toString("base64")}`;
  /** @type {{ TOOL_KEYS: readonly { tool: string, keys: readonly string[] }[] }} */
  const module = await import(url);
  return module.TOOL_KEYS;
}

/** @type {Awaited<ReturnType<typeof startWorkspaceSite>>} */
let site;

before(async () => {
  site = await startWorkspaceSite();
});

after(async () => {
  await site?.close();
});

describe("canvas tool keys", () => {
  it("every key of the table selects its tool in the kit", async () => {
    const table = await loadToolKeys();
    assert.ok(table.length > 0);
    const { context, page, watch } = await site.open();
    try {
      // The kit's image tool opens a file picker at once and goes back to
      // selection when it is refused; one left open keeps the tool selected.
      await page.evaluate(() => {
        Object.assign(window, {
          showOpenFilePicker: () => new Promise(() => {}),
        });
      });
      // The laser sits in the kit's "more tools" menu, whose button is marked
      // while it is active; every other tool has a toolbar button of its own.
      const checked = (/** @type {string} */ tool) =>
        tool === "laser"
          ? page
              .locator(".App-toolbar__extra-tools-trigger--selected")
              .isVisible()
          : page.getByTestId(`toolbar-${tool}`).isChecked();
      for (const { tool, keys } of table) {
        // Start from another tool, so the key is what changes it.
        const other = tool === "rectangle" ? "ellipse" : "rectangle";
        for (const key of keys) {
          await page.getByTestId(`toolbar-${other}`).click({ force: true });
          await until(() => checked(other), `${other} before ${key}`);
          // Keys go to the canvas, not the toolbar button just clicked.
          await page.evaluate(() =>
            /** @type {HTMLElement | null} */ (document.activeElement)?.blur(),
          );
          await page.keyboard.press(key);
          await until(() => checked(tool), `${tool} from key ${key}`);
        }
      }
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });
});
