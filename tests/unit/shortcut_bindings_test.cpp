/*
 * Pins down the text side of shortcuts, with no desktop involved: checking one accelerator against
 * a set of bindings, wording it for menus, and merging stored settings with the defaults. An empty
 * string passes through all three as "no shortcut", which is different from a refusal, since that
 * carries a sentence naming the cause. The exact texts are compared, so rewording a message or
 * renaming an action's title means changing these tables too.
 */
#include "core/shortcut_bindings.h"

#include <gtest/gtest.h>

namespace inkveil {
namespace {

TEST(ShortcutValidation, AcceptsCanonicalisesOrRefusesWithTheReason) {
  struct Case {
    const char* id;
    const char* accelerator;
    const char* canonical;  // null: refused
    const char* error;      // the refusal's text
  };
  // Accepted rows show the canonical spelling: modifiers in a fixed order whatever the input
  // order, Primary and mod1 folded into Control and Alt, letters in lower case and function keys
  // in upper case. F24 and F25 mark the two sides of the function key limit.
  const Case cases[] = {
      {"toggle-overlay", "<Control><Alt>o", "<Control><Alt>o", ""},
      {"toggle-overlay", "<Alt><Ctrl>O", "<Control><Alt>o", ""},
      {"toggle-overlay", "<Primary><mod1>o", "<Control><Alt>o", ""},
      {"toggle-overlay", "<Super><Shift>F12", "<Shift><Super>F12", ""},
      {"toggle-overlay", "F5", "F5", ""},
      {"toggle-overlay", "f24", "F24", ""},
      {"toggle-overlay", "<Control>page_up", "<Control>Page_Up", ""},
      {"toggle-overlay", "", "", ""},                                    // no shortcut
      {"toggle-overlay", "<Control><Shift>d", "<Control><Shift>d", ""},  // its own
      {"toggle-overlay", "o", nullptr, "O needs Ctrl, Alt or Super (only F1–F24 work alone)"},
      {"toggle-overlay", "Escape", nullptr,
       "Esc needs Ctrl, Alt or Super (only F1–F24 work alone)"},
      {"toggle-overlay", "<Shift>o", nullptr,
       "Shift+O would take a typed character: add Ctrl, Alt or Super"},
      {"toggle-overlay", "F25", nullptr, "Unknown key: F25"},
      {"toggle-overlay", "<Control>Control_L", nullptr, "Unknown key: Control_L"},
      {"toggle-overlay", "<Control>", nullptr, "No key after the modifiers: <Control>"},
      {"toggle-overlay", "<Hyper>o", nullptr, "Unknown modifier <Hyper>"},
      {"toggle-overlay", "<Control o", nullptr, "Not a key combination: <Control o"},
      {"toggle-overlay", "<Alt>Tab", nullptr, "Alt+Tab is kept by the desktop"},
      {"toggle-overlay", "<Alt>F4", nullptr, "Alt+F4 is kept by the desktop"},
      {"toggle-overlay", "<Shift><Control>c", nullptr,
       "Ctrl+Shift+C is already used by Cursor highlight"},
      {"pass-through", "<Control><Shift>d", nullptr, "Ctrl+Shift+D is already used by Show/Hide"},
      {"no-such-action", "<Control>o", nullptr, "Unknown shortcut action: no-such-action"},
  };
  // The defaults stay unchanged for the whole table, so rows cannot affect one another.
  // Ctrl+Shift+D passes for toggle-overlay, which holds it, and is refused for pass-through.
  const auto bindings = default_shortcut_bindings();
  for (const auto& [id, accelerator, canonical, error] : cases) {
    const auto result = validate_shortcut(bindings, id, accelerator);
    // The pointer decides, not the text: a canonical "" is an accepted, cleared shortcut.
    if (canonical != nullptr) {
      ASSERT_TRUE(result) << accelerator << ": " << result.error();
      EXPECT_EQ(*result, canonical) << accelerator;
    } else {
      ASSERT_FALSE(result) << accelerator << " was accepted";
      EXPECT_EQ(result.error(), error) << accelerator;
    }
  }
}

TEST(ShortcutValidation, AClearedActionFreesItsCombination) {
  auto bindings = default_shortcut_bindings();
  // The entry stays in the map with an empty value, and that must not count as holding a
  // combination.
  bindings["toggle-overlay"] = "";
  EXPECT_EQ(validate_shortcut(bindings, "pass-through", "<Control><Shift>d").value(),
            "<Control><Shift>d");
}

TEST(ShortcutDisplayNames, ReadTheWayMenusWriteThem) {
  const std::pair<const char*, const char*> names[] = {
      {"<Control><Shift>d", "Ctrl+Shift+D"},
      {"<Control><Shift>slash", "Ctrl+Shift+/"},
      {"<Super><Alt>Return", "Alt+Super+Enter"},
      {"F5", "F5"},
      {"<Control>space", "Ctrl+Space"},
      {"", ""},
      {"<Bogus>x", "<Bogus>x"},
  };
  // Modifiers are reordered here too, so "<Super><Alt>Return" reads "Alt+Super+Enter", while text
  // that cannot be parsed comes back unchanged.
  for (const auto& [accelerator, shown] : names) {
    EXPECT_EQ(accelerator_display_name(accelerator), shown) << accelerator;
  }
}

TEST(ShortcutResolution, DefaultsFillInAndALaterDuplicateGetsNone) {
  std::vector<std::string> lines;
  auto resolved = resolve_shortcut_bindings({{"toggle-overlay", "<Control><Alt>o"}}, lines);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(resolved.at("toggle-overlay"), "<Control><Alt>o");
  EXPECT_EQ(resolved.at("show-shortcuts"), "<Control><Shift>slash");
  // Actions absent from the settings still get an entry, which is why at() can be used on the
  // result.
  EXPECT_EQ(resolved.size(), kShortcutActions.size());

  // The ring asks for the overlay's combination: the overlay, first in order, keeps it.
  resolved = resolve_shortcut_bindings({{"toggle-ring", "<Control><Shift>d"}}, lines);
  EXPECT_EQ(resolved.at("toggle-overlay"), "<Control><Shift>d");
  // The loser is left empty and does not fall back to its own default.
  EXPECT_EQ(resolved.at("toggle-ring"), "");
  EXPECT_EQ(lines, std::vector<std::string>{
                       "settings.json: shortcut toggle-ring: Ctrl+Shift+D is already used by "
                       "Show/Hide; it has no global shortcut now"});
}

}  // namespace
}  // namespace inkveil
