// The files SQLite opens for the workspace database, checked before it opens them. SQLite opens
// by name and without O_NONBLOCK: a FIFO at any of these names would block the store thread in
// open(2) for good, and a device or a folder is no place for drawings either.
#pragma once

#include <filesystem>
#include <string>

#include "platform/shell.h"

namespace inkveil::store {

// Why SQLite must not open `database` (a path with its links resolved) and its companions
// (-wal, -shm, -journal), or "" when it may. Each must be a regular file (a link to one counts
// for a companion) or absent.
std::string database_files_problem(const std::filesystem::path& database);

// Whether the file starts like a SQLite database; an empty or missing file counts, as it becomes
// one. Read without following a link and without blocking: anything but a regular file is
// refused with the reason.
platform::Result<bool> starts_like_database(const std::filesystem::path& file);

}  // namespace inkveil::store
