/*
 * Keeps three things in step: the bindings, the key grabs on the desktop and the saved settings.
 * load fills the bindings, then register_all stores the handlers and takes the grabs; set refuses
 * an action that has no handler entry yet. set tries the grab before saving and undoes it when
 * saving fails, while reset_all saves first, and both tell the listeners last. An action's held
 * flag stays true through a suspension, which is how resuming knows what to take back.
 */
#include "shell/shortcut_registry.h"

namespace inkveil {

void ShortcutRegistry::load(const ErrorSink& errors) {
  const auto& settings = settings_.current();
  for (const auto& line : settings.warnings) errors(line);
  std::vector<std::string> lines;
  // Must yield an entry for each id in kShortcutActions, with "" for no combination: the lookups
  // in this class use the result of find without a check.
  bindings_ = resolve_shortcut_bindings(settings.shortcuts, lines);
  for (const auto& line : lines) errors(line);
}

void ShortcutRegistry::register_all(std::vector<GlobalShortcut> shortcuts,
                                    const ErrorSink& errors) {
  for (auto& shortcut : shortcuts) {
    // Stored before the grabs because hold expects the entry to exist. Actions without a
    // combination get theirs too, so that set can bind them later.
    actions_[shortcut.action].handler = std::move(shortcut.handler);
  }
  for (const auto& action : kShortcutActions) {
    const auto& accelerator = bindings_.find(action.id)->second;
    if (accelerator.empty() || !actions_.contains(action.id)) continue;
    if (auto held = hold(action.id, accelerator); !held) {
      errors("Failed to register global shortcut " + accelerator_display_name(accelerator) + ": " +
             held.error() + ". You can still use the tray icon.");
    }
  }
}

// Needs an entry in actions_ and does not touch bindings_; the caller keeps the two in agreement.
// The outcome goes into held and problem as well as the return value.
platform::Status ShortcutRegistry::hold(std::string_view id, const std::string& accelerator) {
  auto& action = actions_.find(id)->second;
  const auto* known = find_shortcut_action(id);
  auto registered =
      desktop_.register_action_shortcut(id, known ? known->title : id, accelerator, action.handler);
  // Suspended, the grab only asks whether the desktop gives the combination.
  if (registered && suspended_) (void)desktop_.unregister_shortcut(accelerator);
  action.held = registered.has_value();
  action.problem = registered ? std::string() : registered.error();
  return registered;
}

// Looks the combination up in bindings_, so it must run before the binding is changed. While
// suspended there is no grab to drop, only the flags to clear.
void ShortcutRegistry::release(std::string_view id) {
  auto& action = actions_.find(id)->second;
  if (action.held && !suspended_) (void)desktop_.unregister_shortcut(bindings_.find(id)->second);
  action.held = false;
  action.problem.clear();
}

platform::Status ShortcutRegistry::save() {
  ShortcutBindings configured;
  for (const auto& action : kShortcutActions) {
    const auto& bound = bindings_.find(action.id)->second;
    // Only differences from the defaults are saved; a cleared shortcut whose default is not empty
    // is saved as "".
    if (bound != action.default_accelerator) configured.emplace(action.id, bound);
  }
  return settings_.set_shortcuts(std::move(configured));
}

platform::Status ShortcutRegistry::set(std::string_view id, std::string_view accelerator) {
  auto wanted = validate_shortcut(bindings_, id, accelerator);
  if (!wanted) return std::unexpected(wanted.error());
  const auto entry = actions_.find(id);
  if (entry == actions_.end()) return platform::fail("No global shortcut for " + std::string(id));
  // A copy, since restore runs after the entry may have been overwritten.
  const auto previous = bindings_.find(id)->second;
  const bool was_held = entry->second.held;
  const auto previous_problem = entry->second.problem;
  // Back to how it was: the previous combination held again, when it was.
  const auto restore = [&] {
    bindings_.find(id)->second = previous;
    entry->second.held = false;
    // Taking the old grab again can fail as well, and hold then records the new reason. An action
    // that was not held only gets its old reason back.
    if (was_held) {
      (void)hold(id, previous);
    } else {
      entry->second.problem = previous_problem;
    }
  };
  // The same combination is a no-op only when it is held or empty; otherwise choosing it again
  // retries the refused grab.
  if (*wanted == previous && (was_held || previous.empty())) return {};

  release(id);
  if (!wanted->empty()) {
    if (auto held = hold(id, *wanted); !held) {
      restore();
      const auto kept = previous.empty() ? std::string("it stays without a shortcut")
                                         : accelerator_display_name(previous) + " is kept";
      return platform::fail(accelerator_display_name(*wanted) + " cannot be used: " + held.error() +
                            "; " + kept);
    }
  }
  // save reads bindings_, so the new value has to be in place before it is called.
  bindings_.find(id)->second = *wanted;
  if (auto saved = save(); !saved) {
    // Must come before restore: release drops the combination now in bindings_, which is the new
    // one.
    release(id);
    restore();
    return platform::fail("The shortcut could not be saved: " + saved.error());
  }
  changed();
  return {};
}

platform::Status ShortcutRegistry::reset_all() {
  const auto previous = bindings_;
  // Put in place only so that save writes the defaults; no grab has changed yet if that fails.
  bindings_ = default_shortcut_bindings();
  if (auto saved = save(); !saved) {
    bindings_ = previous;
    return platform::fail("The shortcuts could not be saved: " + saved.error());
  }
  // Back to the old combinations, as release looks up there what to drop.
  bindings_ = previous;
  for (const auto& action : kShortcutActions) {
    if (actions_.contains(action.id)) release(action.id);
  }
  bindings_ = default_shortcut_bindings();
  // A second pass, because an action's default may be held by another action until every grab has
  // been released.
  for (const auto& action : kShortcutActions) {
    if (actions_.contains(action.id)) (void)hold(action.id, bindings_.find(action.id)->second);
  }
  changed();
  return {};
}

void ShortcutRegistry::set_suspended(bool suspended) {
  if (suspended == suspended_) return;
  if (suspended) {
    for (const auto& action : kShortcutActions) {
      const auto entry = actions_.find(action.id);
      if (entry != actions_.end() && entry->second.held) {
        (void)desktop_.unregister_shortcut(bindings_.find(action.id)->second);
      }
    }
    suspended_ = true;
    return;
  }
  // Cleared first, or hold would give each grab straight back.
  suspended_ = false;
  bool lost = false;
  for (const auto& action : kShortcutActions) {
    const auto entry = actions_.find(action.id);
    if (entry == actions_.end() || !entry->second.held) continue;
    // hold stands on the left of the "or" so that it still runs for the remaining actions after
    // one is lost.
    lost = !hold(action.id, bindings_.find(action.id)->second) || lost;
  }
  if (lost) changed();
}

bridge::json ShortcutRegistry::describe() const {
  auto list = bridge::json::array();
  for (const auto& action : kShortcutActions) {
    const auto& bound = bindings_.find(action.id)->second;
    const auto entry = actions_.find(action.id);
    bridge::json item = bridge::json::object();
    item["id"] = std::string(action.id);
    item["title"] = std::string(action.title);
    item["accelerator"] = bound;
    item["display"] = accelerator_display_name(bound);
    item["default"] = std::string(action.default_accelerator);
    item["default_display"] = accelerator_display_name(action.default_accelerator);
    item["problem"] = entry == actions_.end() ? std::string() : entry->second.problem;
    list.push_back(std::move(item));
  }
  return list;
}

// The single listener may be unset; watchers are called unchecked, in the order added, so each
// must be callable.
void ShortcutRegistry::changed() const {
  if (on_change_) on_change_();
  for (const auto& watcher : watchers_) watcher();
}

}  // namespace inkveil
