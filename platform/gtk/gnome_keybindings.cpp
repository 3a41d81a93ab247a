/*
 * Keeps our shortcuts in GNOME's custom keybindings, which consist of a list of paths and, at each
 * path, a name, a command and a key combination. A prefix in the path marks an entry as ours, and
 * writing, removing and listing all rely on it. Opening looks up both schemas first; each write
 * then fills the entries, replaces the list and finally resets the entries that fell out of it.
 * The define has to precede the include of gsettingsbackend.h, which refuses to compile without
 * it.
 */
#define G_SETTINGS_ENABLE_BACKEND
#include "platform/gtk/gnome_keybindings.h"

#include <gio/gsettingsbackend.h>

#include <algorithm>
#include <memory>

namespace inkveil::gtk {
namespace {

constexpr const char* kListSchema = "org.gnome.settings-daemon.plugins.media-keys";
constexpr const char* kEntrySchema =
    "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr const char* kListKey = "custom-keybindings";
constexpr std::string_view kBase =
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";
constexpr std::string_view kOurs = "inkveil-";

std::string path_of(std::string_view id) {
  return std::string(kBase) + std::string(kOurs) + std::string(id) + "/";
}

// Both the folder and the prefix after it must match, so a user's
// ".../custom-keybindings/custom0/" is not ours. Paths failing this test are kept untouched by
// write.
bool ours(std::string_view path) {
  return path.starts_with(kBase) && path.substr(kBase.size()).starts_with(kOurs);
}

struct StrvFree {
  void operator()(gchar** strings) const { g_strfreev(strings); }
};

std::vector<std::string> read_list(GSettings* list) {
  const std::unique_ptr<gchar*, StrvFree> paths(g_settings_get_strv(list, kListKey));
  std::vector<std::string> out;
  // The array ends with a null pointer, so an empty list stops at once.
  for (auto** path = paths.get(); *path != nullptr; ++path) out.emplace_back(*path);
  return out;
}

platform::Status write_list(GSettings* list, const std::vector<std::string>& paths) {
  std::vector<const gchar*> raw;
  // These pointers borrow from paths, which must stay unchanged until the call below has returned.
  for (const auto& path : paths) raw.push_back(path.c_str());
  raw.push_back(nullptr);
  if (g_settings_set_strv(list, kListKey, raw.data()) == FALSE) {
    return platform::fail("GNOME's keybinding list cannot be written");
  }
  return {};
}

}  // namespace

platform::Result<GnomeKeybindings> GnomeKeybindings::open(GSettingsSchemaSource* source,
                                                          GSettingsBackend* backend) {
  if (source == nullptr) source = g_settings_schema_source_get_default();
  if (source == nullptr) return platform::fail("no GSettings schemas are installed");
  // TRUE also searches the parent sources. Both lookups come before any settings object is made,
  // because GLib treats a missing schema or key as a fatal programming error, not as a failure to
  // report.
  SettingsSchemaPtr list(g_settings_schema_source_lookup(source, kListSchema, TRUE));
  SettingsSchemaPtr entry(g_settings_schema_source_lookup(source, kEntrySchema, TRUE));
  if (!list || !entry) return platform::fail("GNOME's custom keybindings are not installed here");
  return GnomeKeybindings(std::move(list), std::move(entry), backend);
}

GnomeKeybindings::GnomeKeybindings(SettingsSchemaPtr list_schema, SettingsSchemaPtr entry_schema,
                                   GSettingsBackend* backend)
    : list_schema_(std::move(list_schema)),
      entry_schema_(std::move(entry_schema)),
      backend_(backend != nullptr ? retain(backend) : GObjectPtr<GSettingsBackend>{}),
      list_(adopt(g_settings_new_full(list_schema_.get(), backend, nullptr))) {}

// A moved-from object has no list_ and skips the sync.
GnomeKeybindings::~GnomeKeybindings() {
  // Writes still queued reach the store before the settings go.
  if (list_) g_settings_sync();
}

GObjectPtr<GSettings> GnomeKeybindings::entry(const std::string& path) const {
  return adopt(g_settings_new_full(entry_schema_.get(), backend_.get(), path.c_str()));
}

platform::Status GnomeKeybindings::write(const std::vector<GnomeKeybinding>& bindings) {
  std::vector<std::string> wanted;
  for (const auto& binding : bindings) {
    if (binding.accelerator.empty()) continue;
    const auto path = path_of(binding.id);
    const auto settings = entry(path);
    const auto name = "Inkveil: " + binding.title;
    // Stops at the first key that is refused. The list has not been touched by then, though
    // entries handled earlier in the loop keep their new values.
    const bool written =
        g_settings_set_string(settings.get(), "name", name.c_str()) != FALSE &&
        g_settings_set_string(settings.get(), "command", binding.command.c_str()) != FALSE &&
        g_settings_set_string(settings.get(), "binding", binding.accelerator.c_str()) != FALSE;
    if (!written)
      return platform::fail("GNOME's keybinding for " + binding.title + " cannot be written");
    wanted.push_back(path);
  }
  // The user's entries first, in their order; then ours.
  std::vector<std::string> list;
  std::vector<std::string> dropped;
  // With custom0, inkveil-a and inkveil-b listed and only a wanted, list becomes custom0 and then
  // inkveil-a, while inkveil-b goes to dropped.
  for (auto& path : read_list(list_.get())) {
    if (!ours(path)) {
      list.push_back(std::move(path));
    } else if (std::ranges::find(wanted, path) == wanted.end()) {
      dropped.push_back(std::move(path));
    }
  }
  list.insert(list.end(), wanted.begin(), wanted.end());
  if (auto listed = write_list(list_.get(), list); !listed) return listed;
  // Reset only after the new list is written, so the list never names an entry of ours that was
  // just emptied.
  for (const auto& path : dropped) {
    const auto settings = entry(path);
    for (const char* key : {"name", "command", "binding"}) g_settings_reset(settings.get(), key);
  }
  g_settings_sync();
  return {};
}

// With nothing wanted, every listed path of ours counts as dropped.
platform::Status GnomeKeybindings::remove_all() { return write({}); }

std::vector<std::string> GnomeKeybindings::written_ids() const {
  std::vector<std::string> ids;
  for (const auto& path : read_list(list_.get())) {
    if (!ours(path)) continue;
    // ".../custom-keybindings/inkveil-toggle/" leaves "toggle/" here, and the slash goes next.
    auto id = path.substr(kBase.size() + kOurs.size());
    if (id.ends_with('/')) id.pop_back();
    ids.push_back(std::move(id));
  }
  return ids;
}

}  // namespace inkveil::gtk
