// The database's small key-value table: the active chat and page, the one-time import mark.
#pragma once

#include <string>
#include <string_view>

#include "store/sqlite.h"

namespace inkveil::store {

SqlStatus set_meta(Connection& db, std::string_view key, std::string_view value);
// The stored value, or "" when the key has none.
SqlResult<std::string> get_meta(Connection& db, std::string_view key);

}  // namespace inkveil::store
