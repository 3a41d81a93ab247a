// GNOME's custom keybindings (GSettings, org.gnome.settings-daemon.plugins.media-keys) for our
// shortcuts: GNOME before 48 binds global keys for Wayland windows only this way, each running a
// command. Ours live at their own paths (…/custom-keybindings/inkveil-<id>/) and are named
// "Inkveil: <title>", so writing and removing them never touches the user's other entries.
#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

#include "platform/shell.h"

namespace inkveil::gtk {

struct GnomeKeybinding {
  std::string id;
  std::string title;
  std::string accelerator;  // GTK syntax, as GNOME takes it; "" for none
  std::string command;      // what GNOME runs, e.g. "/usr/bin/inkveil --toggle"
};

class GnomeKeybindings {
 public:
  // source and backend: nullptr for the system's (tests give a schema folder and a memory store).
  // Fails where GNOME's media-keys schemas are not installed.
  static platform::Result<GnomeKeybindings> open(GSettingsSchemaSource* source = nullptr,
                                                 GSettingsBackend* backend = nullptr);
  GnomeKeybindings(GnomeKeybindings&& other) noexcept;
  GnomeKeybindings& operator=(GnomeKeybindings&&) = delete;
  GnomeKeybindings(const GnomeKeybindings&) = delete;
  GnomeKeybindings& operator=(const GnomeKeybindings&) = delete;
  ~GnomeKeybindings();

  // Our entries become exactly these (an id without keys gets none); the user's stay as they are.
  platform::Status write(const std::vector<GnomeKeybinding>& bindings);
  // Removes every entry of ours and nothing else.
  platform::Status remove_all();
  // The ids that have an entry of ours now, in the list's order.
  [[nodiscard]] std::vector<std::string> written_ids() const;

 private:
  GnomeKeybindings(GSettingsSchema* list_schema, GSettingsSchema* entry_schema,
                   GSettingsBackend* backend);
  [[nodiscard]] GSettings* entry(const std::string& path) const;  // a new reference

  GSettingsSchema* list_schema_;
  GSettingsSchema* entry_schema_;
  GSettingsBackend* backend_;  // nullptr: the default
  GSettings* list_;
};

}  // namespace inkveil::gtk
