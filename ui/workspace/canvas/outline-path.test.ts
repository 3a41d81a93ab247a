import { describe, expect, it } from "vitest";
import {
  buildOutlinePath,
  outlineCoordinate,
  type PathSink,
} from "./outline-path";

// The canvas kit's outline text, as its code writes it.
const KIT_CUT = /(\s?[A-Z]?,?-?[0-9]*\.[0-9]{0,2})(([0-9]|e|-)*)/g;
function kitText(points: number[][]): string {
  if (!points.length) return "";
  const mid = (a: number[], b: number[]) => [
    (a[0]! + b[0]!) / 2,
    (a[1]! + b[1]!) / 2,
  ];
  const last = points.length - 1;
  return points
    .reduce<unknown[]>(
      (out, p, i, all) => {
        if (i === last) out.push(p, mid(p, all[0]!), "L", all[0], "Z");
        else out.push(p, mid(p, all[i + 1]!));
        return out;
      },
      ["M", points[0], "Q"],
    )
    .join(" ")
    .replace(KIT_CUT, "$1");
}

// The engine's reading of a path number in single precision (WebKit's SVG
// path parser): the whole part from its last digit back, each decimal times a
// tenth taken again.
function engineNumber(token: string): number {
  const f = Math.fround;
  let i = 0;
  let sign = 1;
  if (token[0] === "-") {
    sign = -1;
    i = 1;
  }
  const dot = token.indexOf(".");
  const end = dot < 0 ? token.length : dot;
  let whole = 0;
  let multiplier = 1;
  for (let k = end - 1; k >= i; k -= 1) {
    whole = f(whole + f(multiplier * Number(token[k])));
    multiplier = f(multiplier * 10);
  }
  let decimals = 0;
  let fraction = 1;
  for (let k = dot < 0 ? token.length : dot + 1; k < token.length; k += 1) {
    fraction = f(fraction * f(0.1));
    decimals = f(decimals + f(Number(token[k]) * fraction));
  }
  return f(f(whole + decimals) * sign);
}

// What the engine builds of a path text (M, Q pairs as cubic segments, L, Z).
function commandsOfText(text: string): string[] {
  const f = Math.fround;
  const third = f(1 / 3);
  const tokens = text.split(/[ ,]/).filter(Boolean);
  const out: string[] = [];
  let command = "";
  let at = [0, 0];
  const args: number[] = [];
  const flush = () => {
    if (command === "M" || command === "L") {
      out.push(`${command === "M" ? "moveTo" : "lineTo"}(${args.join(",")})`);
      at = [args[0]!, args[1]!];
    }
    for (let i = 0; command === "Q" && i + 4 <= args.length; i += 4) {
      const [cx, cy, x, y] = args.slice(i, i + 4) as [
        number,
        number,
        number,
        number,
      ];
      const c1 = [
        f(f(at[0]! + f(2 * cx)) * third),
        f(f(at[1]! + f(2 * cy)) * third),
      ];
      const c2 = [f(f(x + f(2 * cx)) * third), f(f(y + f(2 * cy)) * third)];
      out.push(`bezierCurveTo(${[...c1, ...c2, x, y].join(",")})`);
      at = [x, y];
    }
    args.length = 0;
  };
  for (const token of tokens) {
    if (/^[A-Z]$/.test(token)) {
      flush();
      command = token;
      if (token === "Z") out.push("closePath()");
    } else {
      args.push(engineNumber(token));
    }
  }
  flush();
  return out;
}

function recorder(): PathSink & { calls: string[] } {
  const calls: string[] = [];
  return {
    calls,
    moveTo: (x, y) => calls.push(`moveTo(${x},${y})`),
    bezierCurveTo: (...args) => calls.push(`bezierCurveTo(${args.join(",")})`),
    lineTo: (x, y) => calls.push(`lineTo(${x},${y})`),
    closePath: () => calls.push("closePath()"),
  };
}

// A deterministic stream of awkward numbers: hundredths whose product with 100
// rounds down, long fractions, negatives, whole numbers and large ones.
function* values(): Generator<number> {
  let seed = 7;
  const next = () => (seed = (seed * 48271) % 2147483647) / 2147483647;
  for (let i = 0; i < 20000; i += 1) {
    const kind = i % 5;
    const base = (next() - 0.5) * 4000;
    if (kind === 0) yield Math.round(base * 100) / 100;
    else if (kind === 1) yield base;
    else if (kind === 2) yield Math.round(base);
    else if (kind === 3) yield Math.round(base * 1000) / 1000;
    else yield base * 1e5;
  }
}

describe("outlineCoordinate", () => {
  const engineRead = (value: number) =>
    engineNumber(String(value).replace(KIT_CUT, "$1"));

  it("is the number the engine reads from the kit's cut text, for every ordinary number", () => {
    const differing: number[] = [];
    for (const value of values()) {
      if (outlineCoordinate(value) !== engineRead(value)) differing.push(value);
    }
    expect(differing).toEqual([]);
  });

  it.each([0.29, 1.005, -1.239, 5, 5.1, 0, -0.07, 123456.789, 4567891.23])(
    "%s",
    (value) => {
      expect(outlineCoordinate(value)).toBe(engineRead(value));
    },
  );

  it.each([1e-7, -2.5e-9, 1e21, NaN, Infinity])(
    "leaves %s to the kit's own way (its text has an exponent or no number)",
    (value) => {
      expect(outlineCoordinate(value)).toBeNull();
    },
  );
});

describe("buildOutlinePath", () => {
  const ring = (n: number, r: number, cx: number, cy: number) =>
    Array.from({ length: n }, (_, i) => [
      cx + r * Math.cos((i / n) * 2 * Math.PI + 0.1234567),
      cy + r * Math.sin((i / n) * 2.7 * Math.PI),
    ]);

  it.each([
    ["one point", [[10.123, 20.987]]],
    [
      "two points",
      [
        [0.29, -1.239],
        [5, 7.1],
      ],
    ],
    ["a stroke's outline", ring(217, 33.3333, 512.55, 300.005)],
    ["an outline left and above the origin", ring(40, 12.5, -3.3, -0.7)],
  ])("makes the path the kit's text makes: %s", (_, points) => {
    const sink = recorder();
    expect(buildOutlinePath(points, sink)).toBe(true);
    expect(sink.calls).toEqual(commandsOfText(kitText(points)));
  });

  it("builds nothing from no points, as the kit's empty text", () => {
    const sink = recorder();
    expect(buildOutlinePath([], sink)).toBe(true);
    expect(sink.calls).toEqual([]);
  });

  it("refuses, having built nothing, an outline with a number the text would hold otherwise", () => {
    const sink = recorder();
    expect(
      buildOutlinePath(
        [
          [1, 2],
          [3e-8, 4],
        ],
        sink,
      ),
    ).toBe(false);
    expect(sink.calls).toEqual([]);
  });
});
