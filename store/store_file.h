// Where the database file may be written, and how a damaged one is kept aside.
#pragma once

#include <chrono>
#include <filesystem>

#include "platform/shell.h"

namespace inkveil::store {

// The path to act on: links resolved; it must be a regular file, or not exist yet in an existing
// folder. Anything else (a folder, a device, a dangling link into nowhere) is an error naming it.
platform::Result<std::filesystem::path> writable_target(const std::filesystem::path& path);

// Renames the database and its -wal/-shm companions to "<name>.damaged-<UTC time>" in the same
// folder (never deleting anything) and answers the database's new path.
platform::Result<std::filesystem::path> move_aside(const std::filesystem::path& database,
                                                   std::chrono::system_clock::time_point now);

}  // namespace inkveil::store
