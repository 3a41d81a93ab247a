// Other names people use for what the labels call something. The labels keep
// the tray's and the settings dialog's names; these let the README's names
// ("ring", "disc", "countdown", "overlay") and common synonyms find them.
// A label holding the phrase (as whole words) is found by each alias.
export const ALIASES: readonly (readonly [
  phrase: string,
  aliases: readonly string[],
])[] = [
  ["cursor highlight", ["ring", "cursor ring", "spotlight"]],
  ["circle highlight", ["disc", "disk", "spotlight"]],
  ["timer", ["countdown", "clock"]],
  ["window", ["overlay"]],
  ["pass clicks through", ["pass-through", "passthrough", "click-through"]],
  ["monitor", ["screen", "display", "projector"]],
  ["settings", ["preferences", "options", "configure"]],
  ["instruction", ["tour", "tutorial", "guide", "walkthrough"]],
  ["shortcuts", ["hotkeys", "keys", "keybindings"]],
  ["copy page as image", ["export"]],
  ["save page as", ["export"]],
  ["draw", ["pen", "pencil", "freehand"]],
  ["ellipse", ["oval"]],
  ["diamond", ["rhombus"]],
  ["rectangle", ["box", "square"]],
  ["eraser", ["rubber"]],
  ["hand", ["pan"]],
  ["selection", ["select"]],
  ["laser pointer", ["presenter pointer"]],
  ["auto numbering", ["markers", "numbers"]],
];

function phraseText(words: readonly string[]): string {
  return ` ${words.join(" ")} `;
}

/** The alias words of a label, given as its search words. */
export function aliasWords(labelWords: readonly string[]): string[] {
  const text = phraseText(labelWords);
  return ALIASES.filter(([phrase]) => text.includes(` ${phrase} `)).flatMap(
    ([, aliases]) => aliases.flatMap((alias) => alias.split(" ")),
  );
}
