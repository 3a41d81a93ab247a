#include "store/schema.h"

#include <array>
#include <string>

namespace inkveil::store {
namespace {

// Never edit a released step: add a new one.
constexpr std::array<const char*, 2> kMigrations = {
    // 1: chats in order, one row per page holding its record as JSON text, the meta values.
    R"sql(
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE chats (
  id TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  timestamp NUMERIC NOT NULL,
  position INTEGER NOT NULL
);
CREATE TABLE pages (
  id TEXT PRIMARY KEY,
  chat_id TEXT NOT NULL REFERENCES chats(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  record TEXT NOT NULL
);
)sql",
    // 2: image files, content-addressed by file id; the record's list fields mirrored in
    // columns so that reordering and renaming need not parse large records.
    R"sql(
CREATE TABLE files (
  id TEXT PRIMARY KEY,
  mime_type TEXT NOT NULL,
  created NUMERIC NOT NULL,
  data BLOB NOT NULL
);
ALTER TABLE pages ADD COLUMN title TEXT;
ALTER TABLE pages ADD COLUMN timestamp NUMERIC;
ALTER TABLE pages ADD COLUMN is_pinned INTEGER;
UPDATE pages SET title = json_extract(record, '$.title'),
                 timestamp = json_extract(record, '$.timestamp'),
                 is_pinned = json_extract(record, '$.isPinned');
CREATE INDEX pages_by_chat ON pages(chat_id, position);
)sql",
};

}  // namespace

int schema_version() { return static_cast<int>(kMigrations.size()); }

SqlStatus migrate(Connection& db, int target) {
  if (target < 0) target = schema_version();
  Transaction transaction(db);
  if (!transaction.begun()) return std::unexpected(transaction.begun().error());
  const auto version = db.query_int("PRAGMA user_version");
  if (!version) return std::unexpected(version.error());
  if (*version > schema_version()) {
    return std::unexpected(SqlError{SQLITE_ERROR, "the database was written by a newer version (" +
                                                      std::to_string(*version) + ")"});
  }
  if (*version >= target) return {};
  for (auto step = static_cast<int>(*version); step < target; ++step) {
    if (auto done = db.exec(kMigrations[static_cast<std::size_t>(step)]); !done) return done;
  }
  if (auto set = db.exec("PRAGMA user_version = " + std::to_string(target)); !set) return set;
  return transaction.commit();
}

}  // namespace inkveil::store
