// GNOME's custom keybindings written, rewritten and removed, in a memory GSettings store with the
// media-keys schemas compiled from a copy.
#define G_SETTINGS_ENABLE_BACKEND
#include "platform/gtk/gnome_keybindings.h"

#include <gio/gsettingsbackend.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/shortcut_bindings.h"

namespace inkveil {
namespace {

namespace fs = std::filesystem;

// This schema has a fixed path and holds the list of entry paths. The entry schema below has none,
// so each entry is opened with a path of its own.
constexpr const char* kList = "org.gnome.settings-daemon.plugins.media-keys";
constexpr const char* kEntry = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
// GSettings requires a path to begin and end with a slash, so the entry names added to this end in
// one too.
const std::string kBase = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

// The two schemas of GNOME's custom keybindings, as GNOME declares them.
constexpr const char* kSchemas = R"xml(<schemalist>
  <schema id="org.gnome.settings-daemon.plugins.media-keys"
          path="/org/gnome/settings-daemon/plugins/media-keys/">
    <key name="custom-keybindings" type="as"><default>[]</default></key>
  </schema>
  <schema id="org.gnome.settings-daemon.plugins.media-keys.custom-keybinding">
    <key name="name" type="s"><default>''</default></key>
    <key name="binding" type="s"><default>''</default></key>
    <key name="command" type="s"><default>''</default></key>
  </schema>
</schemalist>)xml";

// A compiled schema folder holding xml, or nullptr.
GSettingsSchemaSource* compile(const fs::path& folder, const char* xml) {
  fs::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // compiler reads it.
  std::ofstream(folder / "test.gschema.xml") << xml;
  if (std::system(("glib-compile-schemas " + folder.string()).c_str()) != 0) return nullptr;
  // Without a parent source, a lookup finds just the schemas of this folder and not those
  // installed on the machine. The caller owns the result and must unref it.
  return g_settings_schema_source_new_from_directory(folder.c_str(), nullptr, FALSE, nullptr);
}

class GnomeKeybindings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders.
    folder_ = fs::temp_directory_path() / ("inkveil-schemas-" + std::to_string(::getpid()));
    source_ = compile(folder_ / "gnome", kSchemas);
    // A failure here skips the test's body but still runs TearDown(), with the backend not yet
    // made.
    ASSERT_NE(source_, nullptr);
    // Settings live in memory and go away with the backend, so the real desktop's keybindings are
    // not touched.
    backend_ = g_memory_settings_backend_new();
    // The user's own entry, there before us.
    set_entry(kBase + "custom0/", "Terminal", "<Super>t", "gnome-terminal");
    set_list({kBase + "custom0/"});
  }
  void TearDown() override {
    // Both pointers may still be null when SetUp() stopped early.
    if (backend_ != nullptr) g_object_unref(backend_);
    if (source_ != nullptr) g_settings_schema_source_unref(source_);
    fs::remove_all(folder_);
  }

  // Opens a schema from the test's source over the memory backend. The schema has to be in
  // source_, as the lookup's result is used unchecked. The path stays empty for the list and is
  // required for an entry. The caller unrefs the settings.
  GSettings* open(const char* schema_id, const std::string& path = "") const {
    GSettingsSchema* schema = g_settings_schema_source_lookup(source_, schema_id, FALSE);
    GSettings* settings =
        g_settings_new_full(schema, backend_, path.empty() ? nullptr : path.c_str());
    // The settings object keeps a reference of its own, so the one from the lookup is given back
    // here.
    g_settings_schema_unref(schema);
    return settings;
  }
  // Writes the values alone. An entry counts as listed once set_list() names its path as well.
  void set_entry(const std::string& path, const char* name, const char* binding,
                 const char* command) const {
    GSettings* settings = open(kEntry, path);
    g_settings_set_string(settings, "name", name);
    g_settings_set_string(settings, "binding", binding);
    g_settings_set_string(settings, "command", command);
    g_object_unref(settings);
  }
  void set_list(const std::vector<std::string>& paths) const {
    std::vector<const char*> raw;
    for (const auto& path : paths) raw.push_back(path.c_str());
    // GSettings finds the end of the array by this null. The pointers lead into paths, which
    // outlives the call.
    raw.push_back(nullptr);
    GSettings* settings = open(kList);
    g_settings_set_strv(settings, "custom-keybindings", raw.data());
    g_object_unref(settings);
  }
  std::vector<std::string> list() const {
    GSettings* settings = open(kList);
    gchar** paths = g_settings_get_strv(settings, "custom-keybindings");
    std::vector<std::string> out;
    for (auto** path = paths; *path != nullptr; ++path) out.emplace_back(*path);
    // Frees the strings together with the array, which is why they are copied out first.
    g_strfreev(paths);
    g_object_unref(settings);
    return out;
  }
  // "name|binding|command" of the entry at path.
  std::string entry(const std::string& path) const {
    // A path with nothing written gives the schema's defaults, three empty strings, so "||" stands
    // for an entry that was reset or never written.
    GSettings* settings = open(kEntry, path);
    std::string text;
    for (const char* key : {"name", "binding", "command"}) {
      gchar* value = g_settings_get_string(settings, key);
      // Of the three keys only "name" begins with n, so the first value gets no bar in front.
      text += std::string(key[0] == 'n' ? "" : "|") + value;
      g_free(value);
    }
    g_object_unref(settings);
    return text;
  }
  // Gives a row for every action, in the order of kShortcutActions, including those without keys.
  // Leaving unbound ones out is thus up to write(). An id missing from bindings makes at() throw.
  std::vector<gtk::GnomeKeybinding> table(const ShortcutBindings& bindings) const {
    std::vector<gtk::GnomeKeybinding> out;
    for (const auto& action : kShortcutActions) {
      out.push_back({std::string(action.id), std::string(action.title),
                     bindings.at(std::string(action.id)),
                     "'/opt/My Apps/inkveil' --" + std::string(action.id)});
    }
    return out;
  }

  fs::path folder_;
  GSettingsSchemaSource* source_ = nullptr;
  GSettingsBackend* backend_ = nullptr;
};

TEST_F(GnomeKeybindings, WritesOneNamedEntryPerBoundIdBesideTheUsersOwn) {
  auto keys = gtk::GnomeKeybindings::open(source_, backend_);
  ASSERT_TRUE(keys) << keys.error();
  auto bindings = default_shortcut_bindings();
  bindings["toggle-disc"] = "";
  ASSERT_TRUE(keys->write(table(bindings)));

  // The user's entry keeps its place at the front, and ours follow in the order of the actions.
  std::vector<std::string> expected{kBase + "custom0/"};
  for (const auto& action : kShortcutActions) {
    if (action.id != "toggle-disc")
      expected.push_back(kBase + "inkveil-" + std::string(action.id) + "/");
  }
  EXPECT_EQ(list(), expected);
  EXPECT_EQ(entry(kBase + "inkveil-toggle-overlay/"),
            "Inkveil: Show/Hide|<Control><Shift>d|'/opt/My Apps/inkveil' --toggle-overlay");
  // Passed to write() with an empty accelerator, so nothing may be stored for it.
  EXPECT_EQ(entry(kBase + "inkveil-toggle-disc/"), "||");
  EXPECT_EQ(entry(kBase + "custom0/"), "Terminal|<Super>t|gnome-terminal");
  EXPECT_EQ(keys->written_ids().size(), kShortcutActions.size() - 1);
}

TEST_F(GnomeKeybindings, RewritingAndRemovingTouchExactlyOurEntries) {
  auto keys = gtk::GnomeKeybindings::open(source_, backend_);
  ASSERT_TRUE(keys);
  ASSERT_TRUE(keys->write(table(default_shortcut_bindings())));
  // The user adds an entry of their own after ours.
  set_entry(kBase + "custom1/", "Files", "<Super>e", "nautilus");
  // Reads the list back and appends to it, since setting it replaces the whole list and would
  // otherwise drop our entries.
  set_list([&] {
    auto paths = list();
    paths.push_back(kBase + "custom1/");
    return paths;
  }());

  auto rebound = default_shortcut_bindings();
  rebound["toggle-overlay"] = "<Control><Alt>o";
  rebound["pass-through"] = "";
  ASSERT_TRUE(keys->write(table(rebound)));
  EXPECT_EQ(entry(kBase + "inkveil-toggle-overlay/"),
            "Inkveil: Show/Hide|<Control><Alt>o|'/opt/My Apps/inkveil' --toggle-overlay");
  // The first write stored this entry, so empty values show that unbinding also resets them and
  // does not merely take the path off the list.
  EXPECT_EQ(entry(kBase + "inkveil-pass-through/"), "||");
  const auto paths = list();
  EXPECT_EQ(std::ranges::count(paths, kBase + "inkveil-pass-through/"), 0);
  // Written twice by now, but listed once: a rewrite must not add the path again.
  EXPECT_EQ(std::ranges::count(paths, kBase + "inkveil-toggle-overlay/"), 1);

  ASSERT_TRUE(keys->remove_all());
  // Both of the user's entries stay in their order, although ours stood between them.
  EXPECT_EQ(list(), (std::vector<std::string>{kBase + "custom0/", kBase + "custom1/"}));
  EXPECT_EQ(entry(kBase + "custom1/"), "Files|<Super>e|nautilus");
  // As with unbinding, the stored values go too, not just the path in the list.
  EXPECT_EQ(entry(kBase + "inkveil-toggle-overlay/"), "||");
  EXPECT_TRUE(keys->written_ids().empty());
}

TEST_F(GnomeKeybindings, WithoutGnomesSchemasItSaysSo) {
  // A valid source that lacks the media-keys schemas, as on a desktop other than GNOME. The lookup
  // has to come back as an error, because creating settings from a missing schema would abort the
  // process.
  GSettingsSchemaSource* other =
      compile(folder_ / "other",
              R"xml(<schemalist><schema id="org.example.other" path="/org/example/other/">
        <key name="x" type="s"><default>''</default></key></schema></schemalist>)xml");
  ASSERT_NE(other, nullptr);
  const auto keys = gtk::GnomeKeybindings::open(other, backend_);
  g_settings_schema_source_unref(other);
  ASSERT_FALSE(keys);
  EXPECT_EQ(keys.error(), "GNOME's custom keybindings are not installed here");
}

}  // namespace
}  // namespace inkveil
