/*
 * Stores and reads single text values by key in the meta table, each call preparing its own
 * statement and handing SQLite's failure back to the caller.
 */
#include "store/meta.h"

namespace inkveil::store {

SqlStatus set_meta(Connection& db, std::string_view key, std::string_view value) {
  auto statement = db.prepare(
      "INSERT INTO meta(key, value) VALUES(?, ?) "
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  if (!statement) return std::unexpected(statement.error());
  return statement->bind(1, key).bind(2, value).run();
}

SqlResult<std::string> get_meta(Connection& db, std::string_view key) {
  auto statement = db.prepare("SELECT value FROM meta WHERE key = ?");
  if (!statement) return std::unexpected(statement.error());
  statement->bind(1, key);
  auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  // The text is copied out because column_text points into the statement, which is finalized on
  // return.
  return *row ? std::string(statement->column_text(0)) : std::string();
}

}  // namespace inkveil::store
