/*
 * Translates a key combination into the two spellings the desktop services take, a numeric code
 * and a trigger text. Both start from the same parsed form, a set of modifier flags and a keysym
 * name. The numeric path also needs a code for the key, so it can fail where the text path
 * succeeds.
 */
#include "core/desktop_key_codes.h"

#include <array>
#include <cctype>
#include <utility>

#include "core/shortcut_bindings.h"

namespace inkveil {
namespace {

struct Parsed {
  bool control = false, alt = false, shift = false, super = false;
  std::string key;  // keysym name
};

std::optional<Parsed> parse(std::string_view accelerator) {
  // The loop below tests each modifier once, in the order Control, Alt, Shift, Super, so it relies
  // on the canonical text listing them that way.
  const auto canonical = canonical_accelerator(accelerator);
  if (!canonical || canonical->empty()) return std::nullopt;
  std::string_view rest = *canonical;
  Parsed parsed;
  const std::pair<std::string_view, bool Parsed::*> modifiers[] = {{"<Control>", &Parsed::control},
                                                                   {"<Alt>", &Parsed::alt},
                                                                   {"<Shift>", &Parsed::shift},
                                                                   {"<Super>", &Parsed::super}};
  for (const auto& [name, flag] : modifiers) {
    if (rest.starts_with(name)) {
      // The flag is a pointer to member: "<Control><Shift>d" sets control and shift and leaves "d"
      // in rest.
      parsed.*flag = true;
      rest.remove_prefix(name.size());
    }
  }
  // Modifiers alone do not make a combination.
  if (rest.empty()) return std::nullopt;
  parsed.key = rest;
  return parsed;
}

// Keys whose code is not their upper-case character.
constexpr std::array<std::pair<std::string_view, int>, 16> kSpecialKeys{{
    {"Escape", 0x01000000},
    {"Tab", 0x01000001},
    {"BackSpace", 0x01000003},
    {"Return", 0x01000004},
    {"Insert", 0x01000006},
    {"Delete", 0x01000007},
    {"Pause", 0x01000008},
    {"Print", 0x01000009},
    {"Home", 0x01000010},
    {"End", 0x01000011},
    {"Left", 0x01000012},
    {"Up", 0x01000013},
    {"Right", 0x01000014},
    {"Down", 0x01000015},
    {"Page_Up", 0x01000016},
    {"Page_Down", 0x01000017},
}};

// Printable keysyms named by word: their code is their character.
constexpr std::array<std::pair<std::string_view, char>, 14> kPunctuation{{
    {"space", ' '},
    {"minus", '-'},
    {"equal", '='},
    {"plus", '+'},
    {"bracketleft", '['},
    {"bracketright", ']'},
    {"backslash", '\\'},
    {"semicolon", ';'},
    {"apostrophe", '\''},
    {"grave", '`'},
    {"comma", ','},
    {"period", '.'},
    {"slash", '/'},
    {"question", '?'},
}};

std::optional<int> key_code(const std::string& key) {
  // Single letters and digits come first, so a lone "F" is the letter and not the start of a
  // function key; "d" and "D" both give 0x44.
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
    return std::toupper(static_cast<unsigned char>(key[0]));
  }
  if (key.size() >= 2 && key[0] == 'F' && std::isdigit(static_cast<unsigned char>(key[1]))) {
    const int number = std::stoi(key.substr(1));
    // F1 to F24 have consecutive codes: F12 gives 0x01000030 + 11 = 0x0100003b. Higher numbers
    // match no table below and end as nullopt.
    if (number >= 1 && number <= 24) return 0x01000030 + number - 1;
  }
  if (key == "Menu") return 0x01000055;
  for (const auto& [name, code] : kSpecialKeys) {
    if (name == key) return code;
  }
  for (const auto& [name, character] : kPunctuation) {
    if (name == key) return character;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> kde_key_code(std::string_view accelerator) {
  const auto parsed = parse(accelerator);
  if (!parsed) return std::nullopt;
  auto code = key_code(parsed->key);
  if (!code) return std::nullopt;
  // The key codes here stay below 0x02000000, so the modifier bits never overlap them:
  // Control+Shift+d is 0x44 | 0x02000000 | 0x04000000 = 0x06000044.
  if (parsed->shift) *code |= 0x02000000;
  if (parsed->control) *code |= 0x04000000;
  if (parsed->alt) *code |= 0x08000000;
  if (parsed->super) *code |= 0x10000000;
  return code;
}

std::optional<std::string> portal_trigger(std::string_view accelerator) {
  const auto parsed = parse(accelerator);
  if (!parsed) return std::nullopt;
  std::string text;
  if (parsed->control) text += "CTRL+";
  if (parsed->alt) text += "ALT+";
  if (parsed->shift) text += "SHIFT+";
  if (parsed->super) text += "LOGO+";
  // The keysym name goes out as it is, without a lookup: Super with Page_Up gives "LOGO+Page_Up".
  return text + parsed->key;
}

}  // namespace inkveil
