/*
 * Parses key combinations in GTK syntax, brings them to one canonical spelling and decides which
 * may be bound. Text becomes a set of modifier bits plus a canonical key, and is written back in a
 * fixed modifier order, so two spellings of one combination end up as equal strings; the reserved
 * list and the clash check compare strings and depend on that. Resolving runs the same validation
 * over the actions in order, against the bindings settled so far, so the earlier action wins a
 * clash.
 */
#include "core/shortcut_bindings.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "core/bridge/printable.h"

namespace inkveil {
namespace {

// One bit each, so a combination's modifiers fit in one number: Control with Shift is 1 | 4 = 5.
enum Modifier : unsigned { kControl = 1, kAlt = 2, kShift = 4, kSuper = 8 };

struct ModifierName {
  std::string_view gtk;  // canonical, as written back
  std::string_view shown;
  Modifier bit;
};

// The order of the rows is the canonical order: to_text and accelerator_display_name walk this
// table. Reordering it would change the stored text and break the match with kReserved.
constexpr std::array<ModifierName, 4> kModifiers{{
    {"<Control>", "Ctrl", kControl},
    {"<Alt>", "Alt", kAlt},
    {"<Shift>", "Shift", kShift},
    {"<Super>", "Super", kSuper},
}};

// GTK's other spellings of the same modifiers, lower case.
constexpr std::array<std::pair<std::string_view, Modifier>, 10> kModifierSpellings{{
    {"control", kControl},
    {"ctrl", kControl},
    {"ctl", kControl},
    {"primary", kControl},
    {"alt", kAlt},
    {"mod1", kAlt},
    {"shift", kShift},
    {"shft", kShift},
    {"super", kSuper},
    {"mod4", kSuper},
}};

struct NamedKey {
  std::string_view keysym;
  std::string_view shown;
};

// Keys beyond letters, digits and F1–F24 that a combination may end in.
constexpr std::array<NamedKey, 31> kNamedKeys{{
    {"space", "Space"},
    {"Return", "Enter"},
    {"Tab", "Tab"},
    {"BackSpace", "Backspace"},
    {"Escape", "Esc"},
    {"Delete", "Delete"},
    {"Insert", "Insert"},
    {"Home", "Home"},
    {"End", "End"},
    {"Page_Up", "PageUp"},
    {"Page_Down", "PageDown"},
    {"Up", "Up"},
    {"Down", "Down"},
    {"Left", "Left"},
    {"Right", "Right"},
    {"Print", "Print"},
    {"Pause", "Pause"},
    {"minus", "-"},
    {"equal", "="},
    {"plus", "+"},
    {"bracketleft", "["},
    {"bracketright", "]"},
    {"backslash", "\\"},
    {"semicolon", ";"},
    {"apostrophe", "'"},
    {"grave", "`"},
    {"comma", ","},
    {"period", "."},
    {"slash", "/"},
    {"question", "?"},
    {"Menu", "Menu"},
}};

// Combinations the desktop itself relies on.
constexpr std::array<std::string_view, 4> kReserved{"<Alt>Tab", "<Alt>F4", "<Control><Alt>Delete",
                                                    "<Super>l"};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) { return lower(a) == lower(b); }

// 1–24 for "F1".."F24" (either case), else nullopt.
std::optional<int> function_key(std::string_view key) {
  // At most two digits get through, so number cannot overflow: "F12" goes 1, then 1 * 10 + 2 = 12.
  if (key.size() < 2 || key.size() > 3 || (key[0] != 'F' && key[0] != 'f')) return std::nullopt;
  int number = 0;
  for (const char c : key.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  // A leading zero is refused, so "F05" does not become a second spelling of "F5".
  if (key[1] == '0' || number < 1 || number > 24) return std::nullopt;
  return number;
}

// The keysym's canonical name, or nullopt for a key this app does not bind.
std::optional<std::string> canonical_key(std::string_view key) {
  // A capital letter does not imply Shift: "D" and "d" are the same key, and Shift must be written
  // out.
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(key[0]))));
  }
  if (const auto number = function_key(key)) return "F" + std::to_string(*number);
  // Matched in any case but returned in the table's spelling, "page_up" as "Page_Up". Punctuation
  // goes by its name: "slash" is known, "/" is not.
  for (const auto& named : kNamedKeys) {
    if (equal_ignoring_case(named.keysym, key)) return std::string(named.keysym);
  }
  return std::nullopt;
}

struct Parsed {
  unsigned modifiers = 0;
  std::string key;
};

// Peels "<…>" groups off the front and takes what remains as the key. "<Primary><shift>D" gives
// modifiers 1 | 4 = 5 and key "d". Empty text fails for want of a key, so callers that accept ""
// must handle it before.
platform::Result<Parsed> parse(std::string_view text) {
  Parsed parsed;
  std::string_view rest = text;
  while (!rest.empty() && rest.front() == '<') {
    const auto close = rest.find('>');
    if (close == std::string_view::npos)
      return platform::fail("Not a key combination: " + bridge::printable(text));
    const auto name = lower(rest.substr(1, close - 1));
    const auto spelling =
        std::ranges::find(kModifierSpellings, name, &std::pair<std::string_view, Modifier>::first);
    if (spelling == kModifierSpellings.end()) {
      return platform::fail("Unknown modifier " + bridge::printable(rest.substr(0, close + 1)));
    }
    // Combining with OR makes a repeated modifier harmless: "<Ctrl><Control>d" equals
    // "<Control>d".
    parsed.modifiers |= spelling->second;
    rest.remove_prefix(close + 1);
  }
  if (rest.empty()) return platform::fail("No key after the modifiers: " + bridge::printable(text));
  const auto key = canonical_key(rest);
  if (!key) return platform::fail("Unknown key: " + bridge::printable(rest));
  parsed.key = *key;
  return parsed;
}

std::string to_text(const Parsed& parsed) {
  std::string out;
  for (const auto& modifier : kModifiers) {
    if ((parsed.modifiers & modifier.bit) != 0) out += modifier.gtk;
  }
  return out + parsed.key;
}

std::string shown_key(std::string_view key) {
  if (key.size() == 1) return std::string(1, static_cast<char>(std::toupper(key[0])));
  // An exact comparison is enough because the key is already canonical. Function keys are not in
  // the table and fall through unchanged.
  for (const auto& named : kNamedKeys) {
    if (named.keysym == key) return std::string(named.shown);
  }
  return std::string(key);
}

}  // namespace

const ShortcutAction* find_shortcut_action(std::string_view id) {
  const auto found = std::ranges::find(kShortcutActions, id, &ShortcutAction::id);
  return found == kShortcutActions.end() ? nullptr : &*found;
}

ShortcutBindings default_shortcut_bindings() {
  ShortcutBindings bindings;
  for (const auto& action : kShortcutActions) {
    bindings.emplace(action.id, action.default_accelerator);
  }
  return bindings;
}

// Checks the syntax only: "<Shift>d" passes here, though validate_shortcut refuses to bind it.
platform::Result<std::string> canonical_accelerator(std::string_view text) {
  if (text.empty()) return std::string();
  auto parsed = parse(text);
  if (!parsed) return std::unexpected(parsed.error());
  return to_text(*parsed);
}

std::string accelerator_display_name(std::string_view accelerator) {
  const auto parsed = parse(accelerator);
  if (!parsed) return std::string(accelerator);
  std::string out;
  for (const auto& modifier : kModifiers) {
    if ((parsed->modifiers & modifier.bit) != 0) out += std::string(modifier.shown) + "+";
  }
  return out + shown_key(parsed->key);
}

platform::Result<std::string> validate_shortcut(const ShortcutBindings& bindings,
                                                std::string_view id, std::string_view accelerator) {
  if (find_shortcut_action(id) == nullptr) {
    return platform::fail("Unknown shortcut action: " + bridge::printable(id));
  }
  if (accelerator.empty()) return std::string();
  const auto parsed = parse(accelerator);
  if (!parsed) return std::unexpected(parsed.error());
  const auto text = to_text(*parsed);
  const auto shown = accelerator_display_name(text);
  // Shift is left out of the mask because it does not stop a key from typing: "<Shift>slash" would
  // swallow a "?". Function keys type nothing, so "F5" and "<Shift>F5" pass.
  if ((parsed->modifiers & (kControl | kAlt | kSuper)) == 0 && !function_key(parsed->key)) {
    if (parsed->modifiers == kShift) {
      return platform::fail(shown + " would take a typed character: add Ctrl, Alt or Super");
    }
    return platform::fail(shown + " needs Ctrl, Alt or Super (only F1–F24 work alone)");
  }
  // Compares whole canonical strings: "<alt>f4" is caught as "<Alt>F4", while "<Alt><Shift>Tab" is
  // a different combination and passes.
  if (std::ranges::find(kReserved, text) != kReserved.end()) {
    return platform::fail(shown + " is kept by the desktop");
  }
  for (const auto& [other, bound] : bindings) {
    // The action's own entry is skipped, so setting the same combination again is allowed. Entries
    // in bindings must be canonical for this comparison to work; "" entries cannot match, as text
    // is not empty here.
    if (other != id && bound == text) {
      const auto* action = find_shortcut_action(other);
      return platform::fail(shown + " is already used by " +
                            std::string(action != nullptr ? action->title : other));
    }
  }
  return text;
}

ShortcutBindings resolve_shortcut_bindings(const ShortcutBindings& configured,
                                           std::vector<std::string>& lines) {
  ShortcutBindings resolved;
  for (const auto& action : kShortcutActions) {
    const auto set = configured.find(action.id);
    const std::string wanted(set != configured.end() ? set->second : action.default_accelerator);
    // Checked against resolved, not configured, so only earlier actions count. If toggle-overlay
    // is set to "<Control><Shift>x", toggle-disc loses that default and gets none.
    const auto checked = validate_shortcut(resolved, action.id, wanted);
    if (checked) {
      resolved.emplace(action.id, *checked);
      continue;
    }
    lines.push_back("settings.json: shortcut " + std::string(action.id) + ": " + checked.error() +
                    "; it has no global shortcut now");
    // The empty entry keeps every action present in the result and blocks no combination for later
    // ones.
    resolved.emplace(action.id, std::string());
  }
  return resolved;
}

}  // namespace inkveil
