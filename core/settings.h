// The one native preference, kept in settings.json in the per-user data folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/shell.h"

namespace inkveil {

struct AppSettings {
  bool start_minimized = false;
  friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

// Creates the data folder (and parents) on every call.
platform::Result<std::filesystem::path> settings_path(const platform::Desktop& desktop);

// Strict: an object whose start_minimized, when present, is a boolean; no duplicate key;
// nothing but whitespace after it.
platform::Result<AppSettings> parse_settings(std::string_view text);
// Two-space indent, no trailing newline; unknown keys are not kept.
std::string serialize_settings(const AppSettings& settings);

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

 private:
  const platform::Desktop& desktop_;
  std::optional<AppSettings> cached_;
};

// Exactly "#" and six hex digits, returned unchanged; else "Invalid hex color: " + text.
platform::Result<std::string> validate_hex_color(std::string_view text);

}  // namespace inkveil
