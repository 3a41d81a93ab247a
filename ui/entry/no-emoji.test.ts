import { describe, expect, it } from "vitest";

// Emoji need an emoji font, which many machines lack: there they show as empty
// boxes. Icons are SVG (lucide-react) instead. ©, ® and ™ have text glyphs.
const EMOJI = /(?![©®™])\p{Extended_Pictographic}/u;

const SOURCES: Record<string, string> = import.meta.glob(
  [
    "../{entry,bridge,workspace,extras,highlights,toast,storage}/**/*.{ts,tsx,css}",
    "../index.html",
    "!../**/*.test.*",
  ],
  { query: "?raw", import: "default", eager: true },
);

describe("the page's own texts", () => {
  it("hold no emoji", () => {
    expect(Object.keys(SOURCES).length).toBeGreaterThan(100);
    const found = Object.entries(SOURCES).flatMap(([path, text]) =>
      text
        .split("\n")
        .flatMap((line, index) =>
          EMOJI.test(line) ? [`${path}:${index + 1}: ${line.trim()}`] : [],
        ),
    );
    expect(found).toEqual([]);
  });

  it("would find one", () => {
    expect(EMOJI.test('heading: "📌 Pinned"')).toBe(true);
    expect(EMOJI.test("© ⌘⇧D Save… Pass-through · Ctrl")).toBe(false);
  });
});
