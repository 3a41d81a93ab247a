// The workspace database's tables, versioned by PRAGMA user_version. Each migration takes the
// database from its index to the next version; a database is only ever moved forward.
#pragma once

#include "store/sqlite.h"

namespace inkveil::store {

// The version this build writes.
int schema_version();

// Brings the database up to `target` (default: the current version) in one transaction. A file
// of a newer version than this build knows is refused, never touched.
SqlStatus migrate(Connection& db, int target = -1);

}  // namespace inkveil::store
