// The global shortcuts while the app runs: which combination each action has, which of them the
// desktop holds for us, and changing one without a restart.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/json.h"
#include "core/settings.h"
#include "core/shortcut_bindings.h"
#include "platform/shell.h"
#include "shell/global_shortcuts.h"

namespace inkveil {

class ShortcutRegistry {
 public:
  ShortcutRegistry(platform::Desktop& desktop, SettingsStore& settings)
      : desktop_(desktop), settings_(settings) {}

  // Takes the combinations from the settings, a line for each entry ignored there.
  void load(const ErrorSink& errors);
  // Registers every action of shortcuts with its combination; a refused one gets its line, naming
  // the combination, and the rest go on.
  void register_all(std::vector<GlobalShortcut> shortcuts, const ErrorSink& errors);

  [[nodiscard]] const ShortcutBindings& bindings() const { return bindings_; }

  // Binds the action to accelerator ("" for none) at once and saves it. Refused, with nothing
  // changed, when validate_shortcut refuses it, when the desktop will not give the combination
  // (the previous one is registered again), or when the settings cannot be written.
  platform::Status set(std::string_view id, std::string_view accelerator);
  // Every action back to its default; an action whose default the desktop refuses keeps that
  // binding without holding it, its problem says why.
  platform::Status reset_all();

  // Every action in order: id, title, accelerator, display name, the default's, and the reason
  // the desktop does not hold it ("" when it does or there is none).
  [[nodiscard]] bridge::json describe() const;

  // While suspended the desktop holds none of the combinations, so every key reaches the focused
  // page (the settings dialog records them) and no action fires. Resuming takes them again; one
  // another application took meanwhile gets its problem, told like a change.
  void set_suspended(bool suspended);
  [[nodiscard]] bool suspended() const { return suspended_; }

  // Runs after every change that went through.
  void on_change(std::function<void()> listener) { on_change_ = std::move(listener); }
  // Also runs after every change that went through, beside the listener above.
  void watch(std::function<void()> watcher) { watchers_.push_back(std::move(watcher)); }
  [[nodiscard]] platform::Desktop& desktop() const { return desktop_; }

 private:
  struct Action {
    std::function<void(platform::KeyEvent)> handler;
    bool held = false;  // the desktop gives it; while suspended, taken again on resume
    std::string problem;
  };

  platform::Status hold(std::string_view id, const std::string& accelerator);
  void release(std::string_view id);
  platform::Status save();
  void changed() const;

  platform::Desktop& desktop_;
  SettingsStore& settings_;
  ShortcutBindings bindings_ = default_shortcut_bindings();
  std::map<std::string, Action, std::less<>> actions_;
  std::function<void()> on_change_;
  std::vector<std::function<void()>> watchers_;
  bool suspended_ = false;
};

}  // namespace inkveil
