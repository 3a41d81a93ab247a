/*
 * Turns the user's settings.json into an AppSettings and back, and keeps one cached copy for the
 * running app. Reading runs from the data folder through a size-limited read to the JSON parser;
 * inner steps report errors, which load_settings flattens to the defaults. Saving reads the file
 * on disk again, to carry over its other keys or to move it aside when unusable, and then replaces
 * it atomically. The SettingsStore setters change a copy of the cached settings, save it, and
 * adopt it only after the write succeeded, so memory does not run ahead of the disk.
 */
#include "core/settings.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/atomic_file.h"
#include "core/bridge/printable.h"
#include "core/write_target.h"

namespace inkveil {

using json = nlohmann::ordered_json;

std::string_view at_start_name(AtStart choice) {
  return choice == AtStart::last_page ? "last-page" : "fresh-chat";
}

std::optional<AtStart> parse_at_start(std::string_view name) {
  if (name == "fresh-chat") return AtStart::fresh_chat;
  if (name == "last-page") return AtStart::last_page;
  return std::nullopt;
}

platform::Result<std::filesystem::path> settings_path(const platform::Desktop& desktop) {
  auto folder = desktop.data_dir();
  if (!folder) return platform::fail(folder.error());
  std::error_code error;
  // An existing folder is no error here, so repeated calls are harmless.
  std::filesystem::create_directories(*folder, error);
  if (error) return platform::fail(error.message());
  return *folder / "settings.json";
}

namespace {

void read_shortcuts(const json& shortcuts, AppSettings& settings) {
  auto& lines = settings.warnings;
  if (!shortcuts.is_object()) {
    lines.emplace_back("settings.json: shortcuts is not an object; the default shortcuts are used");
    return;
  }
  for (const auto& [id, value] : shortcuts.items()) {
    const auto* action = find_shortcut_action(id);
    if (action == nullptr) {
      lines.push_back("settings.json: unknown shortcut action " + bridge::printable(id) +
                      " ignored");
      continue;
    }
    const auto fallback =
        "; the default " + accelerator_display_name(action->default_accelerator) + " is used";
    if (!value.is_string()) {
      lines.push_back("settings.json: shortcut " + std::string(action->id) + " is not a string" +
                      fallback);
      continue;
    }
    const auto& text = value.get_ref<const std::string&>();
    // Empty bindings leave the clash check out: a combination only has to be valid on its own
    // here, so two actions holding the same one both pass. Settling that is
    // resolve_shortcut_bindings' part.
    const auto checked = validate_shortcut({}, id, text);
    if (!checked) {
      lines.push_back("settings.json: shortcut " + std::string(action->id) + " " +
                      bridge::printable(text) + " ignored (" + checked.error() + ")" + fallback);
      continue;
    }
    // Stored in canonical form: "<ctrl><shift>D" becomes "<Control><Shift>d". An empty string
    // passes too and is kept, which switches the action's default off, while a missing entry
    // leaves it on.
    settings.shortcuts[id] = *checked;
  }
}

}  // namespace

platform::Result<AppSettings> parse_settings(std::string_view text) {
  // Two values for a key we read make the file ambiguous; repeats of keys we do not know are
  // ignored like those keys themselves.
  int start_minimized_keys = 0;
  int shortcuts_keys = 0;
  int at_start_keys = 0;
  // The parsed object holds one value per key, so repeats can only be counted while parsing runs.
  const json::parser_callback_t watch_keys = [&](int depth, json::parse_event_t event,
                                                 json& parsed) {
    // Keys of the outermost object arrive at depth 1; a "shortcuts" nested deeper inside some
    // other key is not counted.
    if (event == json::parse_event_t::key && depth == 1) {
      const auto& key = parsed.get_ref<const std::string&>();
      if (key == "start_minimized") ++start_minimized_keys;
      if (key == "shortcuts") ++shortcuts_keys;
      if (key == "at_start") ++at_start_keys;
    }
    return true;
  };
  const json document = json::parse(text, watch_keys, /*allow_exceptions=*/false);
  // With exceptions off, a syntax error comes back as a discarded value. It is tested first
  // because the counts may then cover only part of the text.
  if (document.is_discarded()) return platform::fail("settings: not valid JSON");
  if (start_minimized_keys > 1) return platform::fail("settings: duplicate key start_minimized");
  if (shortcuts_keys > 1) return platform::fail("settings: duplicate key shortcuts");
  if (at_start_keys > 1) return platform::fail("settings: duplicate key at_start");
  if (!document.is_object()) return platform::fail("settings: not an object");

  AppSettings settings;
  if (const auto flag = document.find("start_minimized"); flag != document.end()) {
    if (!flag->is_boolean()) return platform::fail("settings: start_minimized is not a boolean");
    settings.start_minimized = flag->get<bool>();
  }
  if (const auto at_start = document.find("at_start"); at_start != document.end()) {
    const auto choice = at_start->is_string()
                            ? parse_at_start(at_start->get_ref<const std::string&>())
                            : std::nullopt;
    // One odd value (a newer version's choice, a typo) must not cost the file's shortcuts.
    if (choice) {
      settings.at_start = *choice;
    } else {
      settings.warnings.push_back("settings.json: at_start " + bridge::printable(at_start->dump()) +
                                  " ignored (not \"fresh-chat\" or \"last-page\"); a fresh chat "
                                  "opens at start");
    }
  }
  if (const auto shortcuts = document.find("shortcuts"); shortcuts != document.end()) {
    read_shortcuts(*shortcuts, settings);
  }
  return settings;
}

// Starts from the previous text's object and overwrites only the keys handled here. The ordered
// JSON type keeps the file's key order, so a save does not shuffle what the user wrote. Previous
// text that is no JSON object is dropped.
std::string serialize_settings(const AppSettings& settings, std::string_view previous) {
  json document = json::object();
  if (!previous.empty()) {
    auto kept = json::parse(previous, nullptr, /*allow_exceptions=*/false);
    if (kept.is_object()) document = std::move(kept);
  }
  document["start_minimized"] = settings.start_minimized;
  // The default is left out, like the default shortcuts.
  if (settings.at_start == AtStart::fresh_chat) {
    document.erase("at_start");
  } else {
    document["at_start"] = at_start_name(settings.at_start);
  }
  if (settings.shortcuts.empty()) {
    document.erase("shortcuts");
  } else {
    // Replaced whole, not merged, so a binding removed from the settings leaves the file as well.
    document["shortcuts"] = json(settings.shortcuts);
  }
  return document.dump(2);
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

// Tries "settings.json.unreadable" first, then the same name with the time in milliseconds.
// RENAME_NOREPLACE makes the kernel refuse an existing name, so an earlier kept copy is not
// overwritten and no separate existence check is needed.
platform::Status keep_aside(const std::filesystem::path& file) {
  const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  for (const auto& suffix : {std::string(".unreadable"), ".unreadable-" + std::to_string(stamp)}) {
    const auto aside = file.string() + suffix;
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
      return {};
    }
    // Only a taken name is worth a second try; another name would not cure other errors.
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
  // Two layers: the Result fails for an unusable file, the optional inside it is empty for an
  // absent one.
  if (!read || !*read) return {};
  return **read;
}

platform::Status save_settings(const platform::Desktop& desktop, const AppSettings& settings) {
  const auto path = settings_path(desktop);
  if (!path) return platform::fail(path.error());
  // Resolved before anything is moved or written, so that both steps act on the file behind a
  // symbolic link and the link itself stays in place.
  const auto target = resolve_write_target(*path);
  if (!target) return std::unexpected(target.error());
  std::string previous;
  // This tests the Result, not the optional in it: an absent file counts as success and is not
  // moved aside. After a move, previous stays empty, so nothing from the broken file is carried
  // over.
  if (!read_settings(*target)) {
    if (auto kept = keep_aside(*target); !kept) return kept;
  } else if (auto text = read_file(*target, kSettingsReadLimit)) {
    previous = std::move(*text);
  }
  return write_file_atomically(*target, serialize_settings(settings, previous));
}

// Defaults from a failed load are cached too, so a file repaired by hand meanwhile goes unnoticed.
// The reference points into cached_ and shows new values after a successful setter.
const AppSettings& SettingsStore::current() {
  if (!cached_) cached_ = load_settings(desktop_);
  return *cached_;
}

platform::Status SettingsStore::set_start_minimized(bool enabled) {
  auto next = current();
  next.start_minimized = enabled;
  // Returning before cached_ is assigned keeps current() on the old value when the write fails.
  if (auto saved = save_settings(desktop_, next); !saved) return saved;
  cached_ = next;
  return {};
}

platform::Status SettingsStore::set_at_start(AtStart choice) {
  auto next = current();
  next.at_start = choice;
  if (auto saved = save_settings(desktop_, next); !saved) return saved;
  cached_ = std::move(next);
  return {};
}

platform::Status SettingsStore::set_shortcuts(ShortcutBindings configured) {
  auto next = current();
  next.shortcuts = std::move(configured);
  if (auto saved = save_settings(desktop_, next); !saved) return saved;
  cached_ = std::move(next);
  return {};
}

platform::Result<std::string> validate_hex_color(std::string_view text) {
  const auto is_hex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  // The length is settled before the loop: "#1a2B3c" has 7 characters and passes with its case
  // kept, "#fff" has 4 and is refused without looking at its digits.
  bool valid = text.size() == 7 && text.front() == '#';
  for (std::size_t i = 1; valid && i < text.size(); ++i) valid = is_hex(text[i]);
  if (!valid) return platform::fail("Invalid hex color: " + bridge::printable(text));
  return std::string(text);
}

}  // namespace inkveil
