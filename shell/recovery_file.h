// The recovery file: what a quit could not store, kept beside the database as readable JSON
// (written by the overlay page) until the next start restores or discards it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/shell.h"

namespace inkveil {

inline constexpr std::string_view kRecoveryFileName = "workspace.recovery.json";
// The most a recovery file may hold: the largest message a page may send, with room for its
// images.
inline constexpr std::size_t kRecoveryFileLimit = std::size_t{256} * 1024 * 1024;

// The file's place in the data folder.
platform::Result<std::filesystem::path> recovery_file_path(const platform::Desktop& desktop);

// Keeps text (a recovery record) in the file, replacing it as a whole: a crash while writing
// leaves the previous one or none. A file already there (not restored since) is merged with it,
// the newer pages after the older ones; one that cannot be read is moved aside, never lost.
platform::Status keep_recovery(const std::filesystem::path& path, std::string_view text);

// Two recovery records as one: restoring it restores the older, then the newer.
platform::Result<std::string> merge_recovery(std::string_view older, std::string_view newer);

// Its text, or nullopt when there is none; a file that cannot be read is an error.
platform::Result<std::optional<std::string>> read_recovery_file(const std::filesystem::path& path);

// Removes it; one already gone counts as removed.
platform::Status remove_recovery_file(const std::filesystem::path& path);

}  // namespace inkveil
