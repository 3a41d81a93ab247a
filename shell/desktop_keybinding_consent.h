// The user's consent to let the desktop run Inkveil's shortcuts from its own keybindings (GNOME
// before its portal binds shortcuts): asked once, kept in desktop-keybindings.json in the data
// folder, and while given, the entries follow every change of the shortcuts.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/shortcut_bindings.h"
#include "platform/shell.h"

namespace inkveil {

class DesktopKeybindingConsent : public std::enable_shared_from_this<DesktopKeybindingConsent> {
 public:
  struct Hooks {
    std::function<void(const platform::DialogRequest&, std::function<void(bool)>)> ask;
    std::function<platform::Status(const std::vector<platform::DesktopKeybinding>&)> write;
    std::function<const ShortcutBindings&()> bindings;
  };
  // file: where the answer is kept; program: what the entries run. Made by std::make_shared (the
  // question's answer may come after its maker is gone).
  DesktopKeybindingConsent(std::filesystem::path file, std::string program, Hooks hooks);

  // With no answer kept, asks once; with consent, writes the entries as the shortcuts are now.
  void start();
  // The switch: on writes the entries, off removes exactly them; the answer is kept either way.
  // Nothing is kept when the entries cannot be written.
  platform::Status set_enabled(bool enabled);
  [[nodiscard]] bool enabled() const { return answer_.value_or(false); }
  // Rewrites the entries when consent is given.
  void shortcuts_changed();

 private:
  [[nodiscard]] std::vector<platform::DesktopKeybinding> entries() const;
  platform::Status keep(bool enabled);

  std::filesystem::path file_;
  std::string program_;
  Hooks hooks_;
  std::optional<bool> answer_;  // nullopt: never asked
};

}  // namespace inkveil
