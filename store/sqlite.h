// A thin RAII layer over libsqlite3: a connection, its prepared statements and transactions.
// Every failure carries SQLite's result code, so callers can tell a damaged file from a full disk.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace inkveil::store {

struct SqlError {
  int code = SQLITE_ERROR;  // primary result code
  std::string text;
};

template <class T>
using SqlResult = std::expected<T, SqlError>;
using SqlStatus = std::expected<void, SqlError>;

// A damaged or foreign file, as opposed to one that cannot be reached or written.
bool is_damage(const SqlError& error);

class Statement {
 public:
  Statement() = default;

  // Bound text and blobs are not copied: they must outlive the step that uses them.
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, double value);
  Statement& bind(int index, std::string_view text);
  Statement& bind_blob(int index, std::span<const std::uint8_t> bytes);
  Statement& bind_null(int index);

  // true while a row is available; the first failure of a bind is reported here.
  SqlResult<bool> step();
  // Runs to completion; for statements that return no rows.
  SqlStatus run();
  void reset();

  [[nodiscard]] int column_type(int index) const;
  [[nodiscard]] std::int64_t column_int64(int index) const;
  [[nodiscard]] double column_double(int index) const;
  [[nodiscard]] std::string_view column_text(int index) const;
  [[nodiscard]] std::span<const std::uint8_t> column_blob(int index) const;

 private:
  friend class Connection;
  struct Finalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
  };
  Statement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  void note(int rc);

  sqlite3* db_ = nullptr;
  std::unique_ptr<sqlite3_stmt, Finalize> statement_;
  int bind_error_ = SQLITE_OK;
};

class Connection {
 public:
  // flags: SQLITE_OPEN_* (SQLITE_OPEN_URI allows a file: URI in path_or_uri).
  static SqlResult<Connection> open(const std::string& path_or_uri, int flags);

  SqlStatus exec(const std::string& sql);
  SqlResult<Statement> prepare(std::string_view sql);
  // The single value of a one-row query (a pragma's answer).
  SqlResult<std::int64_t> query_int(std::string_view sql);
  SqlResult<std::string> query_text(std::string_view sql);

  [[nodiscard]] SqlError last_error() const;
  [[nodiscard]] sqlite3* get() const { return db_.get(); }

 private:
  struct Close {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  std::unique_ptr<sqlite3, Close> db_;
};

// BEGIN IMMEDIATE on construction (check ok()); rolled back on destruction unless committed.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  [[nodiscard]] const SqlStatus& begun() const { return begun_; }
  SqlStatus commit();

 private:
  Connection& connection_;
  SqlStatus begun_;
  bool open_ = false;
};

}  // namespace inkveil::store
