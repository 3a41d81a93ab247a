// The native preferences, kept in settings.json in the per-user data folder: start-up visibility
// and the global shortcuts. The file is the user's too: keys this app does not know are kept.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shortcut_bindings.h"
#include "platform/shell.h"

namespace inkveil {

// What a start opens: a fresh chat in front of the stored ones, or the chat and page last open.
enum class AtStart { fresh_chat, last_page };

// "fresh-chat" / "last-page": the settings file's and the bridge's spelling.
std::string_view at_start_name(AtStart choice);
std::optional<AtStart> parse_at_start(std::string_view name);

struct AppSettings {
  bool start_minimized = false;
  AtStart at_start = AtStart::fresh_chat;
  // The combinations set by the user (canonical, each valid on its own); the other actions keep
  // their defaults.
  ShortcutBindings shortcuts{};
  // One line for each entry of the file that was ignored (a shortcut, an unknown at_start).
  std::vector<std::string> warnings{};
  friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

// Creates the data folder (and parents) on every call.
platform::Result<std::filesystem::path> settings_path(const platform::Desktop& desktop);

// Strict about the file: an object whose start_minimized, when present, is a boolean and whose
// at_start is one of the choices' names; no duplicate
// top-level key we read; nothing but whitespace after it. Lenient about the shortcuts: an entry
// naming an unknown action or holding no usable combination is left out with a warning line.
platform::Result<AppSettings> parse_settings(std::string_view text);
// Two-space indent, no trailing newline. With the text of the file it replaces, that file's other
// keys are kept (when it is a JSON object). No configured shortcut: no shortcuts key.
std::string serialize_settings(const AppSettings& settings, std::string_view previous = {});

// settings.json is small; anything larger is unreadable, never read into memory.
inline constexpr std::size_t kSettingsReadLimit = 64 * 1024;

// Never fails: any problem yields the defaults.
AppSettings load_settings(const platform::Desktop& desktop);

// Writes the settings. A file that is there but unreadable (broken, or over the read limit) is
// first kept aside as settings.json.unreadable (or .unreadable-<ms> when that exists); if that
// fails, nothing is written.
platform::Status save_settings(const platform::Desktop& desktop, const AppSettings& settings);

// The settings as read once, at the first use, and refreshed by the app's own writes: a page
// asking for them does not make the file be read again.
class SettingsStore {
 public:
  explicit SettingsStore(const platform::Desktop& desktop) : desktop_(desktop) {}

  const AppSettings& current();
  platform::Status set_start_minimized(bool enabled);
  platform::Status set_at_start(AtStart choice);
  // Replaces the configured shortcuts; nothing changes when the file cannot be written.
  platform::Status set_shortcuts(ShortcutBindings configured);

 private:
  const platform::Desktop& desktop_;
  std::optional<AppSettings> cached_;
};

// Exactly "#" and six hex digits, returned unchanged; else "Invalid hex color: " + text.
platform::Result<std::string> validate_hex_color(std::string_view text);

}  // namespace inkveil
