#include "core/settings.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/write_target.h"
#include "core/atomic_file.h"
#include "core/bridge/printable.h"

namespace inkveil {

using nlohmann::json;

platform::Result<std::filesystem::path> settings_path(const platform::Desktop& desktop) {
  auto folder = desktop.data_dir();
  if (!folder) return platform::fail(folder.error());
  std::error_code error;
  std::filesystem::create_directories(*folder, error);
  if (error) return platform::fail(error.message());
  return *folder / "settings.json";
}

platform::Result<AppSettings> parse_settings(std::string_view text) {
  // Two values for the one key we read make the file ambiguous; repeats of keys we do not know
  // are ignored like those keys themselves.
  int start_minimized_keys = 0;
  const json::parser_callback_t watch_keys = [&](int depth, json::parse_event_t event,
                                                 json& parsed) {
    if (event == json::parse_event_t::key && depth == 1 &&
        parsed.get<std::string>() == "start_minimized") {
      ++start_minimized_keys;
    }
    return true;
  };
  const json document = json::parse(text, watch_keys, /*allow_exceptions=*/false);
  if (document.is_discarded()) return platform::fail("settings: not valid JSON");
  if (start_minimized_keys > 1) return platform::fail("settings: duplicate key start_minimized");
  if (!document.is_object()) return platform::fail("settings: not an object");

  AppSettings settings;
  if (const auto flag = document.find("start_minimized"); flag != document.end()) {
    if (!flag->is_boolean()) return platform::fail("settings: start_minimized is not a boolean");
    settings.start_minimized = flag->get<bool>();
  }
  return settings;
}

std::string serialize_settings(const AppSettings& settings) {
  return json{{"start_minimized", settings.start_minimized}}.dump(2);
}

namespace {

// The file's settings; an error when it is there but cannot be used, nullopt when it is absent.
platform::Result<std::optional<AppSettings>> read_settings(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return std::optional<AppSettings>{};
  auto text = read_file(path, kSettingsReadLimit);
  if (!text) return platform::fail("settings: " + text.error());
  auto parsed = parse_settings(*text);
  if (!parsed) return std::unexpected(parsed.error());
  return std::optional<AppSettings>{*parsed};
}

platform::Status keep_aside(const std::filesystem::path& file) {
  const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  for (const auto& suffix : {std::string(".unreadable"), ".unreadable-" + std::to_string(stamp)}) {
    const auto aside = file.string() + suffix;
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
      return {};
    }
    if (errno != EEXIST) break;
  }
  return platform::fail("the unreadable " + file.string() +
                        " could not be kept aside: " + std::strerror(errno));
}

}  // namespace

AppSettings load_settings(const platform::Desktop& desktop) {
  const auto path = settings_path(desktop);
  if (!path) return {};
  const auto read = read_settings(*path);
  if (!read || !*read) return {};
  return **read;
}

platform::Status save_settings(const platform::Desktop& desktop, const AppSettings& settings) {
  const auto path = settings_path(desktop);
  if (!path) return platform::fail(path.error());
  const auto target = resolve_write_target(*path);
  if (!target) return std::unexpected(target.error());
  if (!read_settings(*target)) {
    if (auto kept = keep_aside(*target); !kept) return kept;
  }
  return write_file_atomically(*target, serialize_settings(settings));
}

const AppSettings& SettingsStore::current() {
  if (!cached_) cached_ = load_settings(desktop_);
  return *cached_;
}

platform::Status SettingsStore::set_start_minimized(bool enabled) {
  auto next = current();
  next.start_minimized = enabled;
  if (auto saved = save_settings(desktop_, next); !saved) return saved;
  cached_ = next;
  return {};
}

platform::Result<std::string> validate_hex_color(std::string_view text) {
  const auto is_hex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  bool valid = text.size() == 7 && text.front() == '#';
  for (std::size_t i = 1; valid && i < text.size(); ++i) valid = is_hex(text[i]);
  if (!valid) return platform::fail("Invalid hex color: " + bridge::printable(text));
  return std::string(text);
}

}  // namespace inkveil
