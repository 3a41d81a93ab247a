/*
 * Keeps start_minimized in a small JSON file and checks colour strings. Nothing is cached: the
 * getter and the setter both read the file on each call, and the setter then writes it anew as a
 * whole. Parsing is strict, but load_settings turns each failure into defaults, so the next
 * successful set replaces a file that did not parse.
 */
#include "shell/settings.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "shell/atomic_file.h"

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
  // The finished object holds a single value for a repeated key, so repeats have to be counted
  // during the parse. Keys of the outermost object come at depth 1; in {"a": {"start_minimized":
  // true}} the inner key comes at depth 2 and is not counted.
  const json::parser_callback_t watch_keys = [&](int depth, json::parse_event_t event,
                                                 json& parsed) {
    if (event == json::parse_event_t::key && depth == 1 &&
        parsed.get<std::string>() == "start_minimized") {
      ++start_minimized_keys;
    }
    // True keeps the value in the document; the callback only counts.
    return true;
  };
  const json document = json::parse(text, watch_keys, /*allow_exceptions=*/false);
  if (document.is_discarded()) return platform::fail("settings: not valid JSON");
  if (start_minimized_keys > 1) return platform::fail("settings: duplicate key start_minimized");
  if (!document.is_object()) return platform::fail("settings: not an object");

  AppSettings settings;
  if (const auto flag = document.find("start_minimized"); flag != document.end()) {
    // A null is refused too; only a missing key leaves the default false.
    if (!flag->is_boolean()) return platform::fail("settings: start_minimized is not a boolean");
    settings.start_minimized = flag->get<bool>();
  }
  return settings;
}

std::string serialize_settings(const AppSettings& settings) {
  return json{{"start_minimized", settings.start_minimized}}.dump(2);
}

AppSettings load_settings(const platform::Desktop& desktop) {
  const auto path = settings_path(desktop);
  if (!path) return {};
  std::error_code error;
  // A missing file, a directory or a failed check all end in the defaults.
  if (!std::filesystem::is_regular_file(*path, error)) return {};
  const auto text = read_file(*path);
  if (!text) return {};
  return parse_settings(*text).value_or(AppSettings{});
}

bool get_start_minimized(const platform::Desktop& desktop) {
  return load_settings(desktop).start_minimized;
}

platform::Status set_start_minimized(const platform::Desktop& desktop, bool enabled) {
  auto settings = load_settings(desktop);
  settings.start_minimized = enabled;
  const auto path = settings_path(desktop);
  if (!path) return platform::fail(path.error());
  return write_file_atomically(*path, serialize_settings(settings));
}

platform::Result<std::string> validate_hex_color(std::string_view text) {
  const auto is_hex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  // The size is tested first, so front() is not reached on empty text. "#1a2B3c" passes, while
  // "#fff" fails on its length.
  bool valid = text.size() == 7 && text.front() == '#';
  for (std::size_t i = 1; valid && i < text.size(); ++i) valid = is_hex(text[i]);
  if (!valid) return platform::fail("Invalid hex color: " + std::string(text));
  return std::string(text);
}

}  // namespace inkveil
