import { createReadStream, readFileSync, readdirSync, statSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { defineConfig, configDefaults } from "vitest/config";
import type { Plugin } from "vite";
import react from "@vitejs/plugin-react";

// The canvas kit loads its fonts from EXCALIDRAW_ASSET_PATH + "fonts/…": ship
// every family under /fonts/. It also lists a public CDN as each font's second
// source, which the browser vets against our CSP (one violation per font face)
// although our own copy loads; drop that source. (Its translations are bundled
// as chunks and need nothing here.)
function canvasKitFonts(): Plugin {
  const kitEntry = createRequire(import.meta.url).resolve(
    "@excalidraw/excalidraw",
  );
  const fontsDir = path.join(path.dirname(kitEntry), "fonts");
  const files = (readdirSync(fontsDir, { recursive: true }) as string[])
    .filter((name) => statSync(path.join(fontsDir, name)).isFile())
    .map((name) => name.split(path.sep).join("/"));
  const cdnFallback =
    /\w+\.push\(new URL\(\w+,\s*\w+\.ASSETS_FALLBACK_URL\)\)[;,]/g;
  return {
    name: "inkveil-canvas-kit-fonts",
    transform(code, id) {
      if (!id.includes("/@excalidraw/excalidraw/dist/")) return null;
      if (!code.includes(".ASSETS_FALLBACK_URL)")) return null;
      const patched = code.replace(cdnFallback, "");
      if (patched === code) {
        this.error(
          "the canvas kit's font CDN fallback moved; update this plugin",
        );
      }
      return { code: patched, map: null };
    },
    generateBundle() {
      for (const name of files) {
        this.emitFile({
          type: "asset",
          fileName: `fonts/${name}`,
          source: readFileSync(path.join(fontsDir, name)),
        });
      }
    },
    configureServer(server) {
      server.middlewares.use("/fonts", (req, res, next) => {
        const name = new URL(req.url ?? "/", "http://x").pathname.slice(1);
        if (!files.includes(name)) return next();
        res.setHeader("Content-Type", "font/woff2");
        createReadStream(path.join(fontsDir, name)).pipe(res);
      });
    },
  };
}

// The canvas kit's collaborator laser trails ask for an animation frame 60
// times a second for as long as the canvas exists, collaborators or not: a few
// per cent of a core while the overlay merely sits on screen. This app has no
// collaborators, so the loop ends at the first frame that finds none (the
// local laser trail runs its own loop, which ends by itself).
function canvasKitIdleFrames(): Plugin {
  const collabFrame = /onFrame\(\)\s*\{\s*this\.updateCollabTrails\(\);?\s*\}/;
  return {
    name: "inkveil-canvas-kit-idle-frames",
    transform(code, id) {
      if (!id.includes("/@excalidraw/excalidraw/dist/")) return null;
      if (
        !code.includes("updateCollabTrails(){") &&
        !code.includes("updateCollabTrails() {")
      ) {
        return null;
      }
      const patched = code.replace(
        collabFrame,
        "onFrame(){this.updateCollabTrails();return this.app.state.collaborators.size===0&&this.collabTrails.size===0}",
      );
      if (patched === code) {
        this.error(
          "the canvas kit's collaborator trail loop moved; update this plugin",
        );
      }
      return { code: patched, map: null };
    },
  };
}

// The canvas kit draws each freehand stroke into a canvas of its own and then
// copies that onto the scene: on a page of a few thousand strokes the first
// drawing takes seconds and well over 100 MiB for those canvases alone. On the
// static scene canvas, fill the stroke's cached outline straight onto the scene
// instead, as the kit's export does. The stroke being drawn (on a canvas of its
// own) keeps the kit's way.
function canvasKitDirectStrokes(): Plugin {
  const freedrawBranch =
    /(case\s*"freedraw":\s*\{\s*(?:if\s*\()?[\w$]+\.generateElementShape\([\w$]+,\s*null\)(?:,|;\s*if\s*\())\s*([\w$]+\.isExporting)(\)\s*\{[^{}]*?([\w$]+)\.save\(\))/;
  return {
    name: "inkveil-canvas-kit-direct-strokes",
    transform(code, id) {
      if (!id.includes("/@excalidraw/excalidraw/dist/")) return null;
      if (!code.includes(".generateElementShape(")) return null;
      const patched = code.replace(
        freedrawBranch,
        (_, head: string, exporting: string, body: string, ctx: string) =>
          `${head}${exporting}||${ctx}.canvas.classList?.contains("static")===true${body}`,
      );
      if (patched === code) {
        this.error(
          "the canvas kit's freehand stroke drawing moved; update this plugin",
        );
      }
      return { code: patched, map: null };
    },
  };
}

// The canvas kit writes each freehand stroke's outline as SVG path text, cuts
// every number in it to two decimals with a regular expression and has the
// engine parse the text into a Path2D: over a second of the first drawing of a
// page of a couple of thousand strokes. Its Path2D for the scene is built from
// the outline points by workspace/canvas/outline-path.ts instead, the same path
// with the same numbers; the text stays for the kit's other uses (SVG export).
function canvasKitOutlinePaths(): Plugin {
  const helper = fileURLToPath(
    new URL("./workspace/canvas/outline-path.ts", import.meta.url),
  );
  const name = String.raw`[\w$]+`;
  // function V(e){let t=W(e),n=new Path2D(t);return C.set(e,n),n}
  const pathOfStroke = new RegExp(
    String.raw`function (${name})\((${name})\)\{let (${name})=(${name})\(\2\),(${name})=new Path2D\(\3\);return (${name})\.set\(\2,\5\),\5\}`,
  );
  return {
    name: "inkveil-canvas-kit-outline-paths",
    transform(code, id) {
      if (!id.includes("/@excalidraw/excalidraw/dist/")) return null;
      const cut = String.raw`/(\s?[A-Z]?,?-?[0-9]*\.[0-9]{0,2})(([0-9]|e|-)*)/g`;
      if (!code.includes(cut)) return null;
      const stroke = pathOfStroke.exec(code);
      const fail = (what: string) =>
        this.error(`the canvas kit's ${what} moved; update this plugin`);
      if (!stroke) return fail("freehand stroke path");
      const [whole, pathFn, element, , textFn, , cache] = stroke as unknown as [
        string,
        string,
        string,
        string,
        string,
        string,
        string,
      ];
      const quote = (s: string) => s.replace(/\$/g, "\\$");
      // function W(e){…;return O(G(t,n))}: the outline points G makes, written as text by O.
      const strokeText = new RegExp(
        String.raw`function ${quote(textFn)}\((${name})\)\{((?:(?!function )[^])*?)return (${name})\((${name})\((${name}),(${name})\)\)\}`,
      ).exec(code);
      if (!strokeText) return fail("freehand stroke outline");
      const [textWhole, param, body, writeFn, outlineFn, a, b] =
        strokeText as unknown as string[];
      // The text the helper stands for: "M p0 Q p0 m01 … L p0 Z", numbers cut
      // by /(\s?[A-Z]?,?-?[0-9]*\.[0-9]{0,2})(([0-9]|e|-)*)/g.
      const writer = new RegExp(
        String.raw`function ${quote(writeFn!)}\((${name})\)\{if\(!\1\.length\)return"";let (${name})=\1\.length-1;return \1\.reduce\(\((${name}),(${name}),(${name}),(${name})\)=>\(\5===\2\?\3\.push\(\4,(${name})\(\4,\6\[0\]\),"L",\6\[0\],"Z"\):\3\.push\(\4,\7\(\4,\6\[\5\+1\]\)\),\3\),\["M",\1\[0\],"Q"\]\)\.join\(" "\)\.replace\((${name}),"\$1"\)\}`,
      ).exec(code);
      if (
        !writer ||
        !code.includes(`${writer[8]}=${cut}`) ||
        !new RegExp(
          String.raw`function ${quote(writer[7]!)}\((${name}),(${name})\)\{return\[\(\1\[0\]\+\2\[0\]\)/2,\(\1\[1\]\+\2\[1\]\)/2\]\}`,
        ).test(code)
      ) {
        return fail("freehand outline text");
      }
      const patched = code
        .replace(
          textWhole!,
          () =>
            `function ${textFn}(${param},inkveilPath){${body}return inkveilPath?inkveilPath(${outlineFn}(${a},${b}),${writeFn}):${writeFn}(${outlineFn}(${a},${b}))}`,
        )
        .replace(
          whole,
          () =>
            `function ${pathFn}(${element}){let p=${textFn}(${element},__inkveilOutlinePath);return ${cache}.set(${element},p),p}`,
        );
      return {
        code: `import { outlinePath as __inkveilOutlinePath } from ${JSON.stringify(helper)};\n${patched}`,
        map: null,
      };
    },
  };
}

// The page is served by the app's own URI scheme, whose responses the web engine does not
// reuse for a later request of the same file: a <script crossorigin> is fetched once by the
// engine's look-ahead and again for real. Same-origin module scripts need no such attribute.
function noCrossOriginAttributes(): Plugin {
  return {
    name: "inkveil-no-crossorigin",
    apply: "build",
    transformIndexHtml: {
      order: "post",
      handler: (html) => html.replace(/ crossorigin(?=[ >])/g, ""),
    },
  };
}

// The update check's build settings, passed by the native build; the
// defaults come from the product file the native build reads too.
function buildSettings(): Record<string, string> {
  const env = process.env;
  const product = JSON.parse(
    readFileSync(new URL("../product.json", import.meta.url), "utf8"),
  ) as { version: string; latestVersionUrl: string; downloadUrl: string };
  const settings = {
    __INKVEIL_VERSION__: env.INKVEIL_VERSION || product.version,
    __INKVEIL_LATEST_VERSION_URL__:
      env.INKVEIL_LATEST_VERSION_URL || product.latestVersionUrl,
    __INKVEIL_DOWNLOAD_URL__: env.INKVEIL_DOWNLOAD_URL || product.downloadUrl,
  };
  return Object.fromEntries(
    Object.entries(settings).map(([name, value]) => [
      name,
      JSON.stringify(value),
    ]),
  );
}

// The shell serves the built files from its embedded assets at the origin root
// and passes --outDir on the command line; the config only sets the default.
export default defineConfig({
  base: "/",
  publicDir: "../assets",
  plugins: [
    react(),
    canvasKitFonts(),
    canvasKitIdleFrames(),
    canvasKitDirectStrokes(),
    canvasKitOutlinePaths(),
    noCrossOriginAttributes(),
  ],
  define: buildSettings(),
  build: {
    outDir: "dist",
    assetsDir: "assets",
    // The canvas kit ships as large chunks of its own; only the main window
    // loads them, and only after start-up.
    chunkSizeWarningLimit: 2000,
    // Preload links make the engine fetch each chunk twice (see noCrossOriginAttributes); the
    // chunks come from memory, so there is no network latency for a preload to hide.
    modulePreload: false,
  },
  test: {
    environment: "node",
    exclude: [...configDefaults.exclude, "e2e/**"],
  },
});
