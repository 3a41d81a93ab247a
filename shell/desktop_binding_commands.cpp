/*
 * Works out whether the compositor's own configuration has to bind the keys, and registers the
 * bridge commands that let the page read those lines and switch the desktop's own keybindings on
 * or off. Where the desktop offers keybindings, one consent object is built and shared by the
 * registry's watcher, the posted start and two of the commands. The binding lines need no consent
 * and are written anew for each call.
 */
#include "shell/desktop_binding_commands.h"

#include <algorithm>
#include <cctype>

#include "core/bridge/args.h"
#include "shell/desktop_keybinding_consent.h"

namespace inkveil {
namespace {

using bridge::Access;
using bridge::Call;
using bridge::json;

std::string_view syntax_name(BindingSyntax syntax) {
  return syntax == BindingSyntax::hyprland ? "hyprland" : "sway";
}

// A final newline adds no empty element: "a\nb\n" becomes ["a", "b"], while a blank line in
// between stays as "". Clamping to size() covers a last line without a newline, where find gives
// npos and end + 1 would run past the text.
json split_lines(std::string_view text) {
  json lines = json::array();
  while (!text.empty()) {
    const auto end = std::min(text.find('\n'), text.size());
    lines.push_back(std::string(text.substr(0, end)));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

}  // namespace

std::optional<BindingSyntax> desktop_key_owner(const SessionFacts& facts, const SessionPlan& plan) {
  // KDE binds through its own shortcut service; only the other layer-shell compositors need
  // lines in their configuration.
  if (!plan.layer_shell || plan.kind != SessionKind::wayland_other) return std::nullopt;
  // The search runs on a lower-cased copy, so it ignores case and also finds the name inside a
  // longer value. The cast matters because tolower is undefined for a negative char.
  std::string desktops(facts.current_desktop);
  for (auto& c : desktops) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (desktops.find("hyprland") != std::string::npos) return BindingSyntax::hyprland;
  return BindingSyntax::sway;
}

void add_desktop_binding_commands(bridge::Dispatcher& dispatcher, ShortcutRegistry& shortcuts,
                                  DesktopKeyOwner owner) {
  auto& desktop = shortcuts.desktop();
  // Stays null when keybindings are not offered or there is no data folder to keep the answer in;
  // the commands below test for that.
  std::shared_ptr<DesktopKeybindingConsent> consent;
  if (desktop.desktop_keybindings_offered()) {
    if (const auto folder = desktop.data_dir()) {
      // Copies owner.program, which must happen before owner is moved into the last command. The
      // hooks hold references, so the desktop and the registry must outlive the consent object.
      consent = std::make_shared<DesktopKeybindingConsent>(
          *folder / "desktop-keybindings.json", owner.program,
          DesktopKeybindingConsent::Hooks{
              .ask =
                  [&desktop](const platform::DialogRequest& request,
                             std::function<void(bool)> answer) {
                    desktop.ask(request, std::move(answer));
                  },
              .write =
                  [&desktop](const std::vector<platform::DesktopKeybinding>& bindings) {
                    return desktop.write_desktop_keybindings(bindings);
                  },
              .bindings = [&shortcuts]() -> const ShortcutBindings& {
                return shortcuts.bindings();
              }});
      shortcuts.watch([consent] { consent->shortcuts_changed(); });
      desktop.post_to_main_loop([consent] { consent->start(); });
    }
  }
  dispatcher.add_sync("get_desktop_keybindings", Access::main_only,
                      [consent](const Call&) -> platform::Result<json> {
                        return json{{"offered", consent != nullptr},
                                    {"enabled", consent != nullptr && consent->enabled()}};
                      });
  dispatcher.add_sync(
      "set_desktop_keybindings", Access::main_only,
      [consent](const Call& call) -> platform::Result<json> {
        return bridge::then(
            bridge::Args(call.name, call.args).boolean("enabled"),
            [&](bool enabled) -> platform::Result<json> {
              if (!consent) {
                return platform::fail("this desktop keeps no keybindings for Inkveil");
              }
              // Replies with enabled() read back from the consent object, which changes only once
              // the entries and the answer are both written.
              if (auto done = consent->set_enabled(enabled); !done) {
                return std::unexpected(done.error());
              }
              return json{{"offered", true}, {"enabled", consent->enabled()}};
            });
      });
  dispatcher.add_sync(
      "get_desktop_bindings", Access::main_only,
      [&shortcuts, owner = std::move(owner)](const Call&) -> platform::Result<json> {
        if (!owner.syntax) return json{{"owner", nullptr}, {"lines", json::array()}};
        return json{{"owner", syntax_name(*owner.syntax)},
                    {"lines", split_lines(desktop_binding_lines(*owner.syntax, shortcuts.bindings(),
                                                                owner.program))}};
      });
}

}  // namespace inkveil
