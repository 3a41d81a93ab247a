/*
 * Keeps one JSON recovery record on disk and joins a later record to it while it waits there.
 * keep_recovery ties the rest together: it reads what the path holds, merges when it can,
 * otherwise renames the old file, and then writes. Reading tells three outcomes apart, namely
 * text, no file, and an error, and keep_recovery treats each differently. Filesystem calls here
 * take an error_code, so their failures come back as results with the path in the message.
 */
#include "shell/recovery_file.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/atomic_file.h"

namespace inkveil {

platform::Result<std::filesystem::path> recovery_file_path(const platform::Desktop& desktop) {
  auto folder = desktop.data_dir();
  if (!folder) return platform::fail("no data folder: " + folder.error());
  return *folder / kRecoveryFileName;
}

namespace {

using nlohmann::json;

// The lists of a record that add up; the chats list is the newer one's when it has one.
constexpr const char* kJoinedLists[] = {"pages", "files", "deletedPages", "deletedChats"};

// With exceptions off, broken text comes back as a discarded value. A record without a version
// reads as null there and is refused just as version 2 is.
platform::Result<json> parse_record(std::string_view text) {
  json record = json::parse(text, nullptr, false);
  if (record.is_discarded() || !record.is_object()) return platform::fail("it is not JSON");
  if (record.value("version", json()) != json(1)) return platform::fail("its version is not 1");
  return record;
}

}  // namespace

platform::Result<std::string> merge_recovery(std::string_view older, std::string_view newer) {
  auto old_record = parse_record(older);
  if (!old_record) return std::unexpected(old_record.error());
  auto record = parse_record(newer);
  if (!record) return std::unexpected(record.error());
  for (const char* key : kJoinedLists) {
    // Built aside because the newer record is both a source and the target. Older pages [A] and
    // newer [B, C] give [A, B, C]; duplicates stay, and a key missing from both becomes an empty
    // list.
    json joined = json::array();
    for (const json* from : {&*old_record, &*record}) {
      const auto found = from->find(key);
      if (found == from->end()) continue;
      if (!found->is_array()) return platform::fail(std::string(key) + " is not a list");
      joined.insert(joined.end(), found->begin(), found->end());
    }
    (*record)[key] = std::move(joined);
  }
  // The newer record is the base of the result, so its other keys win; here the older value fills
  // in only for one that is absent or null.
  if (record->value("list", json()).is_null())
    (*record)["list"] = old_record->value("list", json());
  return record->dump(1);
}

platform::Status keep_recovery(const std::filesystem::path& path, std::string_view text) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) {
    return platform::fail("cannot create " + path.parent_path().string() + ": " + error.message());
  }
  auto existing = read_recovery_file(path);
  if (existing && *existing) {
    if (auto merged = merge_recovery(**existing, text)) {
      return write_file_atomically(path, *merged);
    }
  }
  // Reached with a read error or with text that did not merge, whichever of the two records was
  // refused. Without a file there is nothing to move.
  if (!existing || *existing) {
    // Unreadable: set aside under a name of its own, for a person to look at.
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    auto aside = path;
    // Appended to the file name itself, as in workspace.recovery.json.unreadable-1700000000.
    aside += ".unreadable-" + std::to_string(stamp);
    std::filesystem::rename(path, aside, error);
    // Stop here, since the write below would replace the file that could not be moved.
    if (error) return platform::fail("cannot move " + path.string() + " aside: " + error.message());
  }
  return write_file_atomically(path, text);
}

platform::Result<std::optional<std::string>> read_recovery_file(const std::filesystem::path& path) {
  std::error_code error;
  // Does not follow links, so a link whose target is gone still counts as present.
  const auto status = std::filesystem::symlink_status(path, error);
  if (error || status.type() == std::filesystem::file_type::not_found) {
    // A missing file may set the error as well, so only other errors are reported.
    if (error && error != std::errc::no_such_file_or_directory) {
      return platform::fail("cannot read " + path.string() + ": " + error.message());
    }
    return std::nullopt;
  }
  auto text = read_file(path, kRecoveryFileLimit);
  if (!text) return platform::fail("cannot read " + path.string() + ": " + text.error());
  return std::optional<std::string>(std::move(*text));
}

platform::Status remove_recovery_file(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
  if (error) return platform::fail("cannot remove " + path.string() + ": " + error.message());
  return {};
}

}  // namespace inkveil
