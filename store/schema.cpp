#include "store/schema.h"

#include <array>
#include <string>

#include "store/element_rows.h"

namespace inkveil::store {
namespace {

struct Migration {
  const char* sql;
  // What SQL alone cannot do, run after it; may be null.
  SqlStatus (*then)(Connection&);
};

// Never edit a released step: add a new one. (Step 2 only learnt to pass over a record that is
// not valid JSON, on which it used to fail the whole upgrade.)
constexpr std::array<Migration, 3> kMigrations = {{
    // 1: chats in order, one row per page holding its record as JSON text, the meta values.
    {R"sql(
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
     nullptr},
    // 2: image files, content-addressed by file id; the record's list fields mirrored in
    // columns so that reordering and renaming need not parse large records.
    {R"sql(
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
                 is_pinned = json_extract(record, '$.isPinned')
WHERE json_valid(record);
CREATE INDEX pages_by_chat ON pages(chat_id, position);
)sql",
     nullptr},
    // 3: one row per element, so that a save writes what changed; the page row keeps the rest of
    // the record with an empty elements list. Positions leave gaps for elements put in between.
    // The index holds the order and the ids, so a save reads the order without the texts.
    {R"sql(
CREATE TABLE elements (
  page_id TEXT NOT NULL REFERENCES pages(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  id TEXT NOT NULL,
  element TEXT NOT NULL
);
CREATE INDEX elements_in_order ON elements(page_id, position, id);
)sql",
     move_elements_into_rows},
}};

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
    const auto& migration = kMigrations[static_cast<std::size_t>(step)];
    if (auto done = db.exec(migration.sql); !done) return done;
    if (migration.then != nullptr) {
      if (auto done = migration.then(db); !done) return done;
    }
  }
  if (auto set = db.exec("PRAGMA user_version = " + std::to_string(target)); !set) return set;
  return transaction.commit();
}

}  // namespace inkveil::store
