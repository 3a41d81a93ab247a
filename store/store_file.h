// How a damaged database file is kept aside.
#pragma once

#include <chrono>
#include <filesystem>

#include "platform/shell.h"

namespace inkveil::store {

// Renames the database and its -wal/-shm companions to "<name>.damaged-<UTC time>" in the same
// folder (never deleting anything) and answers the database's new path.
platform::Result<std::filesystem::path> move_aside(const std::filesystem::path& database,
                                                   std::chrono::system_clock::time_point now);

}  // namespace inkveil::store
