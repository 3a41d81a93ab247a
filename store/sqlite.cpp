/*
 * Wraps SQLite's C calls so that handles close themselves and failures come back as values. A
 * Connection prepares Statements; their binds chain and remember the first error, which step()
 * then returns, so a caller checks once. A statement used again needs reset() before its new
 * binds. A Transaction begins in its constructor and rolls back in its destructor unless commit()
 * succeeded, so an early return undoes the work.
 */
#include "store/sqlite.h"

#include <limits>

namespace inkveil::store {

// Compares primary codes, so it relies on errors being cut to their low byte:
// SQLITE_CORRUPT_INDEX, 779, arrives here as 11, SQLITE_CORRUPT.
bool is_damage(const SqlError& error) {
  return error.code == SQLITE_CORRUPT || error.code == SQLITE_NOTADB;
}

void Statement::note(int rc) {
  if (rc != SQLITE_OK && bind_error_ == SQLITE_OK) bind_error_ = rc;
}

Statement& Statement::bind(int index, std::int64_t value) {
  note(sqlite3_bind_int64(statement_.get(), index, value));
  return *this;
}

Statement& Statement::bind(int index, double value) {
  note(sqlite3_bind_double(statement_.get(), index, value));
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  // The length is passed, so the view need not end in a NUL. A view whose data pointer is null
  // binds NULL, not an empty string.
  note(sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_STATIC,
                           SQLITE_UTF8));
  return *this;
}

Statement& Statement::bind_blob(int index, std::span<const std::uint8_t> bytes) {
  // An empty span may have no data pointer; SQLite would store NULL for it.
  static constexpr std::uint8_t kNothing = 0;
  note(sqlite3_bind_blob64(statement_.get(), index, bytes.empty() ? &kNothing : bytes.data(),
                           bytes.size(), SQLITE_STATIC));
  return *this;
}

Statement& Statement::bind_null(int index) {
  note(sqlite3_bind_null(statement_.get(), index));
  return *this;
}

SqlResult<bool> Statement::step() {
  // After a failed bind the statement is not run at all, so no row is written with a parameter
  // missing.
  if (bind_error_ != SQLITE_OK) {
    // Later calls may have replaced the connection's message, so the text comes from the saved
    // code.
    return std::unexpected(SqlError{bind_error_ & 0xff, sqlite3_errstr(bind_error_)});
  }
  const int rc = sqlite3_step(statement_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return std::unexpected(SqlError{rc & 0xff, sqlite3_errmsg(db_)});
}

SqlStatus Statement::run() {
  // Rows are stepped over until SQLITE_DONE, since stopping at the first would leave the statement
  // unfinished.
  while (true) {
    auto row = step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return {};
  }
}

void Statement::reset() {
  // The result is dropped: it repeats the last step's error, which step() has already returned.
  sqlite3_reset(statement_.get());
  sqlite3_clear_bindings(statement_.get());
  bind_error_ = SQLITE_OK;
}

int Statement::column_type(int index) const { return sqlite3_column_type(statement_.get(), index); }

std::int64_t Statement::column_int64(int index) const {
  return sqlite3_column_int64(statement_.get(), index);
}

double Statement::column_double(int index) const {
  return sqlite3_column_double(statement_.get(), index);
}

std::string_view Statement::column_text(int index) const {
  const auto* text = sqlite3_column_text(statement_.get(), index);
  // Asked for after the text, because fetching it may convert the value and change its byte count.
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), index));
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text), size};
}

std::span<const std::uint8_t> Statement::column_blob(int index) const {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_.get(), index));
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), index));
  // SQLite gives a null pointer for NULL and for a zero-length blob alike; column_type tells them
  // apart.
  if (data == nullptr) return {};
  return {data, size};
}

SqlResult<Connection> Connection::open(const std::string& path_or_uri, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path_or_uri.c_str(), &raw, flags, nullptr);
  Connection connection;
  // SQLite usually hands back a handle even when opening fails, so it is owned before the check
  // and closed on either path.
  connection.db_.reset(raw);
  if (rc != SQLITE_OK) {
    const std::string text = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    return std::unexpected(SqlError{rc & 0xff, text});
  }
  sqlite3_extended_result_codes(raw, 1);
  return connection;
}

SqlError Connection::last_error() const {
  return SqlError{sqlite3_errcode(db_.get()) & 0xff, sqlite3_errmsg(db_.get())};
}

// Runs each statement of the text in turn and stops at the first failure; what ran before it stays
// unless a surrounding transaction is rolled back.
SqlStatus Connection::exec(const std::string& sql) {
  if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return std::unexpected(last_error());
  }
  return {};
}

// Compiles just the first statement of the text; a script of several needs exec.
SqlResult<Statement> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  // SQLite takes this length as an int, which a longer text would overflow.
  if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return std::unexpected(SqlError{SQLITE_TOOBIG, "statement too long"});
  }
  if (sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(raw);
    return std::unexpected(last_error());
  }
  return Statement(db_.get(), raw);
}

SqlResult<std::int64_t> Connection::query_int(std::string_view sql) {
  auto statement = prepare(sql);
  if (!statement) return std::unexpected(statement.error());
  auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::unexpected(SqlError{SQLITE_ERROR, "no value"});
  return statement->column_int64(0);
}

SqlResult<std::string> Connection::query_text(std::string_view sql) {
  auto statement = prepare(sql);
  if (!statement) return std::unexpected(statement.error());
  auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::unexpected(SqlError{SQLITE_ERROR, "no value"});
  return std::string(statement->column_text(0));
}

Transaction::Transaction(Connection& connection)
    : connection_(connection), begun_(connection.exec("BEGIN IMMEDIATE")) {
  // If BEGIN fails, as it does inside a transaction already running, open_ stays false and the
  // destructor leaves the outer transaction alone.
  open_ = begun_.has_value();
}

Transaction::~Transaction() {
  if (open_) (void)connection_.exec("ROLLBACK");
}

SqlStatus Transaction::commit() {
  if (!open_) return std::unexpected(SqlError{SQLITE_MISUSE, "no open transaction"});
  auto committed = connection_.exec("COMMIT");
  // A failed COMMIT may leave the transaction open; the destructor rolls it back.
  if (committed) open_ = false;
  return committed;
}

}  // namespace inkveil::store
