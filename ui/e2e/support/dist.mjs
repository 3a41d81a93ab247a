// The built page under test: UI_DIST when given, else a fresh build into a
// temporary folder (so a test run never touches ui/dist).
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const UI_ROOT = path.resolve(
  path.dirname(fileURLToPath(import.meta.url)),
  "../..",
);

/** @returns {Promise<{ dir: string, cleanup: () => Promise<void> }>} */
export async function ensureDist() {
  const given = process.env.UI_DIST;
  if (given) return { dir: path.resolve(given), cleanup: async () => {} };
  const dir = await mkdtemp(path.join(tmpdir(), "inkveil-ui-dist-"));
  const { build } = await import("vite");
  await build({
    root: UI_ROOT,
    logLevel: "warn",
    build: { outDir: dir, emptyOutDir: true },
  });
  return { dir, cleanup: () => rm(dir, { recursive: true, force: true }) };
}
