// The one native preference, kept in settings.json in the per-user data folder.
#pragma once

#include <filesystem>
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

// Never fails: any problem yields the defaults.
AppSettings load_settings(const platform::Desktop& desktop);

bool get_start_minimized(const platform::Desktop& desktop);
platform::Status set_start_minimized(const platform::Desktop& desktop, bool enabled);

// Exactly "#" and six hex digits, returned unchanged; else "Invalid hex color: " + text.
platform::Result<std::string> validate_hex_color(std::string_view text);

}  // namespace inkveil
