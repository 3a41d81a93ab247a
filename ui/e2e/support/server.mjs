// Serves a built page the way the shell does: only the built files, with the
// app's content-security policy as a response header, 404 for anything else.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import path from "node:path";
import { product } from "./product.mjs";

export const CSP = [
  "default-src 'self'",
  "script-src 'self' 'unsafe-eval'",
  "style-src 'self' 'unsafe-inline'",
  "img-src 'self' data: blob:",
  "font-src 'self' data:",
  `connect-src 'self' ${new URL(product.latestVersionUrl).origin}`,
  "worker-src 'self' blob:",
].join("; ");

/** Where the update check finds the latest version, on any host. */
export const LATEST_VERSION_PATH = new URL(product.latestVersionUrl).pathname;

/** @type {Record<string, string>} */
const CONTENT_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".ico": "image/x-icon",
  ".woff": "font/woff",
  ".woff2": "font/woff2",
  ".ttf": "font/ttf",
  ".wasm": "application/wasm",
  ".txt": "text/plain; charset=utf-8",
};

/**
 * Resolves a request path inside root, or null when it names nothing servable.
 * @param {string} root
 * @param {string} urlPath
 */
async function resolveFile(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes("\0")) return null;
  const relative = decoded === "/" ? "index.html" : decoded.replace(/^\/+/, "");
  const file = path.resolve(root, relative);
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  try {
    return (await stat(file)).isFile() ? file : null;
  } catch {
    return null;
  }
}

/**
 * Starts the server on 127.0.0.1 at a free port.
 * @param {string} root  folder holding index.html
 * It also stands in for the release host: the latest-version file, with the
 * body last set (the running version unless told otherwise), readable from any
 * origin as the real host must serve it.
 * @returns {Promise<{ origin: string, served: string[], versionRequests: string[], setLatestVersion: (body: string) => void, close: () => Promise<void> }>}
 */
export async function startServer(root) {
  const absoluteRoot = path.resolve(root);
  /** @type {string[]} */
  const served = [];
  /** @type {string[]} */
  const versionRequests = [];
  let latestVersion = product.version;
  const server = createServer(async (req, res) => {
    const urlPath = new URL(req.url ?? "/", "http://localhost").pathname;
    const headers = {
      "Content-Security-Policy": CSP,
      "Cache-Control": "no-store",
    };
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, headers).end();
      return;
    }
    if (urlPath === LATEST_VERSION_PATH) {
      versionRequests.push(req.url ?? "");
      res
        .writeHead(200, {
          ...headers,
          "Content-Type": "text/plain; charset=utf-8",
          "Access-Control-Allow-Origin": "*",
        })
        .end(latestVersion);
      return;
    }
    const file = await resolveFile(absoluteRoot, urlPath);
    if (!file) {
      res
        .writeHead(404, { ...headers, "Content-Type": "text/plain" })
        .end("not found");
      return;
    }
    const body = await readFile(file);
    served.push(urlPath);
    res.writeHead(200, {
      ...headers,
      "Content-Type":
        CONTENT_TYPES[path.extname(file).toLowerCase()] ??
        "application/octet-stream",
      "Content-Length": body.length,
    });
    res.end(req.method === "HEAD" ? undefined : body);
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolve(undefined));
  });
  const address = server.address();
  if (!address || typeof address === "string") throw new Error("no port");
  return {
    origin: `http://127.0.0.1:${address.port}`,
    served,
    versionRequests,
    setLatestVersion: (body) => {
      latestVersion = body;
    },
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
