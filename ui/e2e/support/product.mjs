import { readFileSync } from "node:fs";

/**
 * The product's version and addresses, from the file the build reads.
 * @type {{ id: string, version: string, latestVersionUrl: string, downloadUrl: string }}
 */
export const product = JSON.parse(
  readFileSync(new URL("../../../product.json", import.meta.url), "utf8"),
);
