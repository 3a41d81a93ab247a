// GNOME's custom keybindings (GSettings, org.gnome.settings-daemon.plugins.media-keys) for our
// shortcuts: GNOME before 48 binds global keys for Wayland windows only this way, each running a
// command. Ours live at their own paths (…/custom-keybindings/inkveil-<id>/) and are named
// "Inkveil: <title>", so writing and removing them never touches the user's other entries.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/glib_ptr.h"
#include "platform/shell.h"

namespace inkveil::gtk {

struct GnomeKeybinding {
  std::string id;
  std::string title;
  std::string accelerator;  // GTK syntax, as GNOME takes it; "" for none
  std::string command;      // what GNOME runs, e.g. "/usr/bin/inkveil --toggle"
};

struct SettingsSchemaUnref {
  void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
using SettingsSchemaPtr = std::unique_ptr<GSettingsSchema, SettingsSchemaUnref>;

class GnomeKeybindings {
 public:
  // source and backend: nullptr for the system's (tests give a schema folder and a memory store).
  // Fails where GNOME's media-keys schemas are not installed.
  static platform::Result<GnomeKeybindings> open(GSettingsSchemaSource* source = nullptr,
                                                 GSettingsBackend* backend = nullptr);
  GnomeKeybindings(GnomeKeybindings&& other) noexcept = default;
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
  GnomeKeybindings(SettingsSchemaPtr list_schema, SettingsSchemaPtr entry_schema,
                   GSettingsBackend* backend);
  [[nodiscard]] GObjectPtr<GSettings> entry(const std::string& path) const;

  SettingsSchemaPtr list_schema_;
  SettingsSchemaPtr entry_schema_;
  GObjectPtr<GSettingsBackend> backend_;  // empty: the default
  GObjectPtr<GSettings> list_;
};

}  // namespace inkveil::gtk
