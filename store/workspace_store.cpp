#include "store/workspace_store.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <system_error>

#include "core/write_target.h"
#include "store/data_url.h"
#include "store/database_files.h"
#include "store/element_patch.h"
#include "store/element_rows.h"
#include "store/meta.h"
#include "store/schema.h"
#include "store/store_file.h"

namespace inkveil::store {
namespace fs = std::filesystem;

namespace {

platform::Status failed(const std::string& text) { return platform::fail(text); }

// JSON numbers keep their kind: whole numbers as integers, the rest as reals.
void bind_number(Statement& statement, int index, const Json& number) {
  if (number.is_number_integer()) {
    statement.bind(index, number.get<std::int64_t>());
  } else if (number.is_number()) {
    statement.bind(index, number.get<double>());
  } else {
    statement.bind(index, std::int64_t{0});
  }
}

Json column_number(const Statement& statement, int index) {
  switch (statement.column_type(index)) {
    case SQLITE_INTEGER:
      return statement.column_int64(index);
    case SQLITE_FLOAT:
      return statement.column_double(index);
    default:
      return 0;
  }
}

std::string sql_text(const SqlError& error) { return error.text; }

// The chat row exists afterwards: a new one is created in front with the given title and
// timestamp, or without them (untitled, last in order).
SqlStatus ensure_chat(Connection& db, const std::string& id,
                      const std::optional<ChatEntry>& fields) {
  if (fields) {
    auto statement = db.prepare(
        "INSERT INTO chats(id, title, timestamp, position) "
        "VALUES(?, ?, ?, (SELECT COALESCE(MIN(position) - 1, 0) FROM chats)) "
        "ON CONFLICT(id) DO NOTHING");
    if (!statement) return std::unexpected(statement.error());
    statement->bind(1, std::string_view(id)).bind(2, std::string_view(fields->title));
    bind_number(*statement, 3, fields->timestamp);
    return statement->run();
  }
  auto statement = db.prepare(
      "INSERT INTO chats(id, title, timestamp, position) "
      "VALUES(?1, '', 0, (SELECT COALESCE(MAX(position) + 1, 0) FROM chats)) "
      "ON CONFLICT(id) DO NOTHING");
  if (!statement) return std::unexpected(statement.error());
  return statement->bind(1, std::string_view(id)).run();
}

SqlStatus set_chat(Connection& db, const ChatEntry& chat, std::int64_t position) {
  auto statement = db.prepare(
      "INSERT INTO chats(id, title, timestamp, position) VALUES(?, ?, ?, ?) "
      "ON CONFLICT(id) DO UPDATE SET title = excluded.title, timestamp = excluded.timestamp, "
      "position = excluded.position");
  if (!statement) return std::unexpected(statement.error());
  statement->bind(1, std::string_view(chat.id)).bind(2, std::string_view(chat.title));
  bind_number(*statement, 3, chat.timestamp);
  return statement->bind(4, position).run();
}

std::string empty_record(const PageEntry& page) {
  Json record = Json::object();
  record["id"] = page.id;
  record["title"] = page.title;
  record["timestamp"] = page.timestamp;
  record["isPinned"] = page.is_pinned;
  record["elements"] = Json::array();
  record["appState"] = Json::object();
  record["nextAutoNumber"] = 1;
  return record.dump();
}

// The page row, holding the record but its elements, and the element rows. keep_existing: a
// page already stored is left as it is.
SqlStatus insert_page(Connection& db, const std::string& chat_id, std::int64_t position,
                      const PageEntry& page, std::string_view record, bool keep_existing) {
  const auto split = split_record(record);
  if (!split) return std::unexpected(SqlError{SQLITE_CONSTRAINT, split.error()});
  auto statement = db.prepare(
      std::string("INSERT INTO pages(id, chat_id, position, record, title, timestamp, is_pinned) "
                  "VALUES(?, ?, ?, ?, ?, ?, ?)") +
      (keep_existing ? " ON CONFLICT(id) DO NOTHING" : ""));
  if (!statement) return std::unexpected(statement.error());
  statement->bind(1, std::string_view(page.id))
      .bind(2, std::string_view(chat_id))
      .bind(3, position)
      .bind(4, std::string_view(split->rest))
      .bind(5, std::string_view(page.title));
  bind_number(*statement, 6, page.timestamp);
  if (auto done = statement->bind(7, std::int64_t{page.is_pinned}).run(); !done) return done;
  if (sqlite3_changes(db.get()) == 0) return {};
  return write_elements(db, page.id, whole_elements(*split));
}

SqlResult<std::int64_t> next_page_position(Connection& db, const std::string& chat_id) {
  auto statement = db.prepare("SELECT COALESCE(MAX(position) + 1, 0) FROM pages WHERE chat_id = ?");
  if (!statement) return std::unexpected(statement.error());
  statement->bind(1, std::string_view(chat_id));
  auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  return statement->column_int64(0);
}

std::string folder_problem(const fs::path& folder) {
  if (::access(folder.c_str(), W_OK) != 0) {
    return "the folder " + folder.string() + " is not writable (" + std::strerror(errno) + ")";
  }
  return {};
}

// A file: URI for SQLite: '?' and '#' would end its path, '%' starts an escape.
std::string file_uri(const fs::path& file, std::string_view query) {
  std::string uri = "file:";
  for (const char c : file.string()) {
    if (c == '%') {
      uri += "%25";
    } else if (c == '?') {
      uri += "%3f";
    } else if (c == '#') {
      uri += "%23";
    } else {
      uri += c;
    }
  }
  return uri + "?" + std::string(query);
}

}  // namespace

WorkspaceStore::WorkspaceStore(platform::Result<fs::path> file) : file_(std::move(file)) {
  if (file_ && !file_->is_absolute()) {
    file_ = platform::fail("no data folder for " + file_->string());
  }
}

SqlStatus WorkspaceStore::open_for_writing() {
  if (mode_ == Mode::read_write) return {};
  // SQLite maps a file's shared memory once per process, for all its connections: a read-only
  // connection's read-only mapping would fail every write of this one ("attempt to write a
  // readonly database") for as long as it stayed open. Reads open again when they need to.
  db_.reset();
  mode_ = Mode::closed;
  if (!file_) return std::unexpected(SqlError{SQLITE_CANTOPEN, file_.error()});
  std::error_code error;
  fs::create_directories(file_->parent_path(), error);
  if (error) {
    return std::unexpected(SqlError{
        SQLITE_CANTOPEN,
        "cannot create the folder " + file_->parent_path().string() + ": " + error.message()});
  }
  // The rule of every file the app writes: links to an existing regular file are followed.
  const auto target = resolve_write_target(*file_);
  if (!target) return std::unexpected(SqlError{SQLITE_CANTOPEN, target.error()});
  // Checked right before SQLite opens them; see open_read_only for the window that remains.
  if (auto problem = database_files_problem(*target); !problem.empty()) {
    return std::unexpected(SqlError{SQLITE_CANTOPEN, std::move(problem)});
  }

  const auto fail_open = [&](SqlError sql) -> SqlStatus {
    if (!is_damage(sql)) {
      const auto problem = folder_problem(target->parent_path());
      sql.text = problem.empty() ? "cannot write " + target->string() + ": " + sql.text : problem;
    }
    return std::unexpected(std::move(sql));
  };
  // A foreign file is recognised before SQLite opens it: closing a connection may fold a
  // leftover log into the main file or delete it, and both are kept aside untouched.
  const auto database = starts_like_database(*target);
  if (!database) return std::unexpected(SqlError{SQLITE_CANTOPEN, database.error()});
  if (!*database) {
    return std::unexpected(SqlError{SQLITE_NOTADB, target->string() + " is not a database"});
  }
  auto db = Connection::open(target->string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!db) return fail_open(db.error());
  busy_->attach(db->get());
  // The first read: a file that is no database fails here. A newer version's file is left as
  // it is, its journal mode included.
  const auto version = db->query_int("PRAGMA user_version");
  if (!version) return fail_open(version.error());
  if (*version > schema_version()) {
    return fail_open(SqlError{SQLITE_ERROR, "the database was written by a newer version (" +
                                                std::to_string(*version) + ")"});
  }
  // The log is forced to disk at each commit: a write whose reply went out survives the process
  // and the machine going down.
  auto journal = db->query_text("PRAGMA journal_mode = WAL");
  if (!journal) return fail_open(journal.error());
  if (*journal != "wal")
    return fail_open(SqlError{SQLITE_CANTOPEN, "cannot use a write-ahead log"});
  if (sqlite3_db_readonly(db->get(), "main") == 1) {
    return fail_open(SqlError{SQLITE_READONLY, "the file is read-only"});
  }
  // The log is copied into the database once it passes a few hundred kB, and cut back after a
  // large write: a long session keeps it small, and a start never replays much of it.
  const std::string limit = "PRAGMA journal_size_limit = " + std::to_string(kLogLimit);
  for (const char* pragma :
       {"PRAGMA synchronous = FULL", "PRAGMA foreign_keys = ON", limit.c_str()}) {
    if (auto set = db->exec(pragma); !set) return fail_open(set.error());
  }
  sqlite3_wal_autocheckpoint(db->get(), kCheckpointPages);
  // Only an upgrade needs the write lock: a file another process holds locked still opens.
  if (*version < schema_version()) {
    if (auto migrated = migrate(*db); !migrated) return fail_open(migrated.error());
  }
  db_ = std::move(*db);
  mode_ = Mode::read_write;
  open_error_.clear();
  return {};
}

SqlStatus WorkspaceStore::open_read_only() {
  if (!file_) return std::unexpected(SqlError{SQLITE_CANTOPEN, file_.error()});
  std::error_code error;
  // A link to nothing is no database either; the write path names it.
  if (!fs::exists(*file_, error)) return std::unexpected(SqlError{SQLITE_CANTOPEN, "no database"});
  const auto target = fs::canonical(*file_, error);
  if (error) {
    return std::unexpected(
        SqlError{SQLITE_CANTOPEN, "cannot open " + file_->string() + ": " + error.message()});
  }
  // SQLite opens these by name and would block for good on a FIFO. Checked right before it
  // does: a FIFO put there in between needs a process that can already write (and so delete)
  // the drawings, and even then the app still quits, as the store thread is abandoned after a
  // bound at exit.
  if (auto problem = database_files_problem(target); !problem.empty()) {
    return std::unexpected(SqlError{SQLITE_CANTOPEN, std::move(problem)});
  }
  auto db = Connection::open(target.string(), SQLITE_OPEN_READONLY);
  if (db) busy_->attach(db->get());
  auto version = db ? db->query_int("PRAGMA user_version") : SqlResult<std::int64_t>{};
  if (!db || !version) {
    // A WAL database in a folder we cannot write has no shared-memory file to open with; read
    // the main file as it stands.
    db = Connection::open(file_uri(target, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (!db) return std::unexpected(db.error());
    busy_->attach(db->get());
    version = db->query_int("PRAGMA user_version");
    if (!version) return std::unexpected(version.error());
  }
  if (*version != schema_version()) {
    return std::unexpected(SqlError{SQLITE_ERROR, "the database needs an upgrade it cannot get"});
  }
  db_ = std::move(*db);
  mode_ = Mode::read_only;
  return {};
}

platform::Result<std::string> WorkspaceStore::replace_damaged() {
  db_.reset();
  mode_ = Mode::closed;
  const auto kept = move_aside(*file_, std::chrono::system_clock::now());
  if (!kept) return std::unexpected(kept.error());
  const std::string notice = "The drawings database was damaged and was kept as " + kept->string() +
                             "; a fresh one was started.";
  if (auto opened = open_for_writing(); !opened) {
    open_error_ = opened.error().text;
  }
  return notice;
}

std::string WorkspaceStore::write_failure(const SqlError& error) {
  // A database that went read-only, lost its folder or hit a damaged page is reopened (and
  // checked) on the next write instead of failing the same way forever. One another process
  // holds locked is fine as it is: the next write just tries again.
  if (error.code != SQLITE_CONSTRAINT && error.code != SQLITE_FULL && error.code != SQLITE_BUSY &&
      error.code != SQLITE_LOCKED) {
    db_.reset();
    mode_ = Mode::closed;
  }
  if (error.code == SQLITE_FULL) return "the disk is full";
  return error.text;
}

template <class Body>
platform::Status WorkspaceStore::write(Body body) {
  busy_->restart();
  if (auto opened = open_for_writing(); !opened) {
    open_error_ = opened.error().text;
    return failed(open_error_);
  }
  std::optional<SqlError> error;
  {
    // Closed (rolled back when unfinished) before a failure may drop the connection.
    Transaction transaction(*db_);
    if (!transaction.begun()) {
      error = transaction.begun().error();
    } else if (auto done = body(*db_); !done) {
      error = done.error();
    } else if (auto committed = transaction.commit(); !committed) {
      error = committed.error();
    }
  }
  if (error) return failed(write_failure(*error));
  return {};
}

platform::Result<Json> WorkspaceStore::load(AtStart at_start) {
  busy_->restart();
  const bool first = !loaded_once_;
  loaded_once_ = true;
  Json notice = nullptr;
  auto opened = open_for_writing();
  if (!opened && is_damage(opened.error())) {
    auto replaced = replace_damaged();
    if (!replaced) return platform::fail("the drawings database is damaged: " + replaced.error());
    notice = *replaced;
    opened = mode_ == Mode::read_write ? SqlStatus{} : std::unexpected(SqlError{0, open_error_});
  }
  if (!opened) {
    open_error_ = opened.error().text;
    if (auto read = open_read_only(); !read && read.error().text != "no database") {
      if (is_damage(read.error())) {
        return platform::fail("the drawings database is damaged and cannot be moved aside: " +
                              open_error_);
      }
      return platform::fail(open_error_);
    }
  }
  tidy_due_ = first && mode_ == Mode::read_write;

  auto start = prepare_start(at_start);
  auto workspace = read_workspace();
  if (!workspace && mode_ == Mode::read_write && notice.is_null()) {
    // A damaged page can hide behind a clean header; only now is the full check worth its cost.
    const auto check = db_->query_text("PRAGMA quick_check");
    if (!check || *check != "ok") {
      auto replaced = replace_damaged();
      if (!replaced) return platform::fail(workspace.error());
      notice = *replaced;
      start = {};
      workspace = mode_ == Mode::read_write ? read_workspace() : platform::Result<Json>(Json{});
    }
  }
  if (!workspace) return std::unexpected(workspace.error());
  if (workspace->is_null()) {
    workspace = Json{
        {"chats", Json::array()}, {"activeChatId", ""}, {"activePageId", ""}, {"imported", false}};
  }
  if (!(*workspace)["notice"].is_null() && notice.is_null()) notice = (*workspace)["notice"];
  (*workspace)["notice"] = notice;
  (*workspace)["startChatId"] = start.chat_id;
  (*workspace)["startPageId"] = start.page_id;
  (*workspace)["saveError"] = mode_ == Mode::read_write
                                  ? Json(nullptr)
                                  : Json(open_error_.empty() ? "unknown" : open_error_);
  return workspace;
}

ChatPage WorkspaceStore::prepare_start(AtStart at_start) {
  if (!db_) return {};
  // A failure costs only the tidying: the start then opens a fresh chat, and the connection is
  // kept so that reading the workspace finds out whether the file is damaged.
  if (mode_ != Mode::read_write) {
    const auto empty = find_empty_chats(*db_);
    if (!empty) return {};
    return start_target(*db_, at_start, *empty).value_or(ChatPage{});
  }
  Transaction transaction(*db_);
  if (!transaction.begun()) return {};
  auto target = clear_empty_chats(*db_, at_start);
  if (!target || !transaction.commit()) return {};
  return std::move(*target);
}

platform::Result<Json> WorkspaceStore::read_workspace() {
  Json workspace = Json::object();
  Json chats = Json::array();
  Json notice = nullptr;
  if (!db_) {
    workspace["chats"] = std::move(chats);
    workspace["activeChatId"] = "";
    workspace["activePageId"] = "";
    workspace["imported"] = false;
    workspace["notice"] = nullptr;
    return workspace;
  }
  auto& db = *db_;
  const auto fail_read = [this](const SqlError& error) {
    return platform::fail("cannot read " + file_->string() + ": " + error.text);
  };
  std::map<std::string, std::size_t, std::less<>> chat_index;
  {
    auto statement = db.prepare("SELECT id, title, timestamp FROM chats ORDER BY position, rowid");
    if (!statement) return fail_read(statement.error());
    while (true) {
      auto row = statement->step();
      if (!row) return fail_read(row.error());
      if (!*row) break;
      Json chat = Json::object();
      chat["id"] = statement->column_text(0);
      chat["title"] = statement->column_text(1);
      chat["timestamp"] = column_number(*statement, 2);
      chat["pages"] = Json::array();
      chat_index.emplace(std::string(statement->column_text(0)), chats.size());
      chats.push_back(std::move(chat));
    }
  }
  {
    // The list fields only: drawings are read one page at a time when a page is opened, so the
    // start costs the same however much has been drawn.
    auto statement = db.prepare(
        "SELECT id, chat_id, title, timestamp, is_pinned FROM pages ORDER BY position, rowid");
    if (!statement) return fail_read(statement.error());
    std::vector<std::string> unreadable;
    while (true) {
      auto row = statement->step();
      if (!row) return fail_read(row.error());
      if (!*row) break;
      const auto chat = chat_index.find(statement->column_text(1));
      if (chat == chat_index.end()) {
        unreadable.emplace_back(statement->column_text(0));
        continue;
      }
      Json page = Json::object();
      page["id"] = statement->column_text(0);
      page["title"] = statement->column_text(2);
      page["timestamp"] = column_number(*statement, 3);
      page["isPinned"] = statement->column_int64(4) != 0;
      chats[chat->second]["pages"].push_back(std::move(page));
    }
    if (!unreadable.empty()) {
      std::string ids;
      for (const auto& id : unreadable) ids += (ids.empty() ? "" : ", ") + id;
      notice = "Some pages could not be read and were left in the database untouched: " + ids;
    }
  }
  const auto active_chat = get_meta(db, "activeChatId");
  if (!active_chat) return fail_read(active_chat.error());
  const auto active_page = get_meta(db, "activePageId");
  if (!active_page) return fail_read(active_page.error());
  const auto imported = get_meta(db, "imported");
  if (!imported) return fail_read(imported.error());
  workspace["chats"] = std::move(chats);
  workspace["activeChatId"] = *active_chat;
  workspace["activePageId"] = *active_page;
  workspace["imported"] = *imported == "1";
  workspace["notice"] = notice;
  return workspace;
}

void WorkspaceStore::remove_unreferenced_files() {
  if (!tidy_due_ || mode_ != Mode::read_write) return;
  tidy_due_ = false;
  // Reading every record is the cost of this; without files there is nothing to find.
  if (db_->query_int("SELECT EXISTS (SELECT 1 FROM files)").value_or(1) == 0) return;
  // Deleted elements still count: undo can bring them back within the session. An element or a
  // record (one the store could not split keeps its elements) that is not valid JSON fails the
  // whole statement, and then nothing is removed.
  busy_->restart();
  (void)db_->exec(
      "DELETE FROM files WHERE id NOT IN ("
      " SELECT json_extract(element, '$.fileId') FROM elements"
      " WHERE json_extract(element, '$.fileId') IS NOT NULL"
      " UNION ALL SELECT json_extract(element.value, '$.fileId')"
      " FROM pages, json_each(pages.record, '$.elements') AS element"
      " WHERE json_extract(element.value, '$.fileId') IS NOT NULL)");
}

platform::Status WorkspaceStore::import_workspace(const ChatList& list,
                                                  const std::vector<std::string>& records) {
  return write([&](Connection& db) -> SqlStatus {
    const auto imported = get_meta(db, "imported");
    if (!imported) return std::unexpected(imported.error());
    if (*imported == "1") return {};
    const auto first = db.query_int("SELECT COALESCE(MAX(position) + 1, 0) FROM chats");
    if (!first) return std::unexpected(first.error());
    std::size_t record = 0;
    for (std::size_t i = 0; i < list.chats.size(); ++i) {
      const auto& chat = list.chats[i];
      // Rows already there (saved before the import) are newer than the backup: kept.
      auto statement = db.prepare(
          "INSERT INTO chats(id, title, timestamp, position) VALUES(?, ?, ?, ?) "
          "ON CONFLICT(id) DO NOTHING");
      if (!statement) return std::unexpected(statement.error());
      statement->bind(1, std::string_view(chat.id)).bind(2, std::string_view(chat.title));
      bind_number(*statement, 3, chat.timestamp);
      if (auto done = statement->bind(4, *first + static_cast<std::int64_t>(i)).run(); !done) {
        return done;
      }
      for (std::size_t j = 0; j < chat.pages.size(); ++j, ++record) {
        if (auto done = insert_page(db, chat.id, static_cast<std::int64_t>(j), chat.pages[j],
                                    records.at(record), true);
            !done) {
          return done;
        }
      }
    }
    for (const auto& [key, value] : {std::pair{"activeChatId", &list.active_chat_id},
                                     std::pair{"activePageId", &list.active_page_id}}) {
      if (auto done = set_meta(db, key, *value); !done) return done;
    }
    return set_meta(db, "imported", "1");
  });
}

platform::Status WorkspaceStore::save_chats(const ChatList& list) {
  return write([&](Connection& db) -> SqlStatus {
    auto move = db.prepare("UPDATE pages SET chat_id = ?, position = ? WHERE id = ?");
    if (!move) return std::unexpected(move.error());
    // Only a changed title, timestamp or pin rewrites the (possibly large) record.
    auto rename = db.prepare(
        "UPDATE pages SET record = json_set(record, '$.title', ?1, '$.timestamp', ?2, "
        "'$.isPinned', json(?3)), title = ?1, timestamp = ?2, is_pinned = ?4 "
        "WHERE id = ?5 AND (title IS NOT ?1 OR timestamp IS NOT ?2 OR is_pinned IS NOT ?4)");
    if (!rename) return std::unexpected(rename.error());
    for (std::size_t i = 0; i < list.chats.size(); ++i) {
      const auto& chat = list.chats[i];
      if (auto done = set_chat(db, chat, static_cast<std::int64_t>(i)); !done) return done;
      for (std::size_t j = 0; j < chat.pages.size(); ++j) {
        const auto& page = chat.pages[j];
        const auto position = static_cast<std::int64_t>(j);
        move->reset();
        move->bind(1, std::string_view(chat.id))
            .bind(2, position)
            .bind(3, std::string_view(page.id));
        if (auto done = move->run(); !done) return done;
        if (sqlite3_changes(db.get()) == 0) {
          const std::string record = empty_record(page);
          if (auto done = insert_page(db, chat.id, position, page, record, false); !done) {
            return done;
          }
          continue;
        }
        rename->reset();
        rename->bind(1, std::string_view(page.title));
        bind_number(*rename, 2, page.timestamp);
        rename->bind(3, std::string_view(page.is_pinned ? "true" : "false"))
            .bind(4, std::int64_t{page.is_pinned})
            .bind(5, std::string_view(page.id));
        if (auto done = rename->run(); !done) return done;
      }
    }
    if (auto done = set_meta(db, "activeChatId", list.active_chat_id); !done) return done;
    return set_meta(db, "activePageId", list.active_page_id);
  });
}

namespace {

// Upserts the page row by the record's id (a new page goes last in its chat) and makes its
// element rows `elements`. rest is the record without its elements.
SqlStatus write_page(Connection& db, const std::string& chat_id, const PageEntry& page,
                     std::string_view rest, std::span<const ElementWrite> elements,
                     const std::optional<ChatEntry>& new_chat = {}) {
  if (auto done = ensure_chat(db, chat_id, new_chat); !done) return done;
  auto existing = db.prepare("SELECT chat_id FROM pages WHERE id = ?");
  if (!existing) return std::unexpected(existing.error());
  existing->bind(1, std::string_view(page.id));
  auto row = existing->step();
  if (!row) return std::unexpected(row.error());
  const bool stored = *row;
  const bool moved = stored && existing->column_text(0) != chat_id;
  existing->reset();
  std::int64_t position = 0;
  if (!stored || moved) {
    const auto next = next_page_position(db, chat_id);
    if (!next) return std::unexpected(next.error());
    position = *next;
  }
  if (!stored) {
    auto insert = db.prepare(
        "INSERT INTO pages(id, chat_id, position, record, title, timestamp, is_pinned) "
        "VALUES(?, ?, ?, ?, ?, ?, ?)");
    if (!insert) return std::unexpected(insert.error());
    insert->bind(1, std::string_view(page.id))
        .bind(2, std::string_view(chat_id))
        .bind(3, position)
        .bind(4, rest)
        .bind(5, std::string_view(page.title));
    bind_number(*insert, 6, page.timestamp);
    if (auto done = insert->bind(7, std::int64_t{page.is_pinned}).run(); !done) return done;
  } else {
    // The row is small now that the elements have rows of their own; unchanged, it is not
    // written at all.
    auto update = db.prepare(
        "UPDATE pages SET record = ?1, title = ?2, timestamp = ?3, is_pinned = ?4, chat_id = ?5, "
        "position = CASE WHEN ?6 THEN ?7 ELSE position END WHERE id = ?8 AND (record IS NOT ?1 "
        "OR title IS NOT ?2 OR timestamp IS NOT ?3 OR is_pinned IS NOT ?4 OR ?6)");
    if (!update) return std::unexpected(update.error());
    update->bind(1, rest).bind(2, std::string_view(page.title));
    bind_number(*update, 3, page.timestamp);
    update->bind(4, std::int64_t{page.is_pinned})
        .bind(5, std::string_view(chat_id))
        .bind(6, std::int64_t{moved})
        .bind(7, position)
        .bind(8, std::string_view(page.id));
    if (auto done = update->run(); !done) return done;
  }
  return write_elements(db, page.id, elements);
}

}  // namespace

platform::Status WorkspaceStore::save_page(const std::string& chat_id, const std::string& record,
                                           const std::optional<ChatEntry>& new_chat) {
  if (chat_id.empty()) return failed("the page has no chat");
  const auto page = check_page_text(record);
  if (!page) return std::unexpected(page.error());
  const auto split = split_record(record);
  if (!split) return std::unexpected(split.error());
  const auto elements = whole_elements(*split);
  return write([&](Connection& db) {
    return write_page(db, chat_id, *page, split->rest, elements, new_chat);
  });
}

platform::Status WorkspaceStore::patch_page(const std::string& chat_id, const std::string& changed,
                                            const std::vector<std::string>& order) {
  if (chat_id.empty()) return failed("the page has no chat");
  const auto page = check_page_text(changed);
  if (!page) return std::unexpected(page.error());
  const auto split = split_record(changed);
  if (!split) return std::unexpected(split.error());
  const auto elements = element_change(split->elements, order);
  if (!elements) return std::unexpected(elements.error());
  return write([&](Connection& db) -> SqlStatus {
    auto stored = db.prepare("SELECT json_valid(record) FROM pages WHERE id = ?");
    if (!stored) return std::unexpected(stored.error());
    const auto row = stored->bind(1, std::string_view(page->id)).step();
    if (!row) return std::unexpected(row.error());
    // Refusals of the change itself keep the connection (a constraint, not a broken database).
    if (!*row) {
      return std::unexpected(SqlError{SQLITE_CONSTRAINT, "there is no stored page " + page->id});
    }
    if (stored->column_int64(0) == 0) {
      return std::unexpected(
          SqlError{SQLITE_CONSTRAINT, "the stored page " + page->id + " is not valid JSON"});
    }
    stored->reset();
    return write_page(db, chat_id, *page, split->rest, *elements);
  });
}

platform::Status WorkspaceStore::delete_chat(const std::string& id) {
  return write([&](Connection& db) -> SqlStatus {
    auto statement = db.prepare("DELETE FROM chats WHERE id = ?");
    if (!statement) return std::unexpected(statement.error());
    return statement->bind(1, std::string_view(id)).run();
  });
}

platform::Status WorkspaceStore::delete_page(const std::string& id) {
  return write([&](Connection& db) -> SqlStatus {
    auto statement = db.prepare("DELETE FROM pages WHERE id = ?");
    if (!statement) return std::unexpected(statement.error());
    return statement->bind(1, std::string_view(id)).run();
  });
}

platform::Status WorkspaceStore::put_file(const ImageFile& file) {
  if (file.id.empty()) return failed("the file has no id");
  if (!is_supported_image_type(file.mime_type)) {
    return failed("unsupported image type " + file.mime_type);
  }
  const auto bytes = decode_data_url(file.data_url, file.mime_type);
  if (!bytes) return failed("file " + file.id + ": " + bytes.error());
  return write([&](Connection& db) -> SqlStatus {
    // Content-addressed: the same id is the same content, stored once.
    auto statement = db.prepare(
        "INSERT INTO files(id, mime_type, created, data) VALUES(?, ?, ?, ?) "
        "ON CONFLICT(id) DO NOTHING");
    if (!statement) return std::unexpected(statement.error());
    statement->bind(1, std::string_view(file.id)).bind(2, std::string_view(file.mime_type));
    bind_number(*statement, 3, file.created);
    return statement->bind_blob(4, *bytes).run();
  });
}

SqlStatus WorkspaceStore::open_for_reading() {
  if (db_) return {};
  auto opened = open_for_writing();
  if (!opened) {
    if (auto read = open_read_only(); !read) return opened;
  }
  return {};
}

platform::Result<std::string> WorkspaceStore::load_page(const std::string& id) {
  busy_->restart();
  if (auto opened = open_for_reading(); !opened) return platform::fail(opened.error().text);
  auto record = read_record(*db_, id);
  if (!record) {
    if (record.error().code == SQLITE_MISMATCH) return platform::fail(record.error().text);
    return platform::fail("cannot read page " + id + ": " + record.error().text);
  }
  if (!*record) return platform::fail("there is no stored page " + id);
  return std::move(**record);
}

platform::Result<Json> WorkspaceStore::get_files(const std::vector<std::string>& ids) {
  busy_->restart();
  if (auto opened = open_for_reading(); !opened) return platform::fail(opened.error().text);
  Json files = Json::array();
  auto statement = db_->prepare("SELECT mime_type, created, data FROM files WHERE id = ?");
  if (!statement) return platform::fail(sql_text(statement.error()));
  for (const auto& id : ids) {
    statement->reset();
    statement->bind(1, std::string_view(id));
    auto row = statement->step();
    if (!row) return platform::fail("cannot read file " + id + ": " + row.error().text);
    if (!*row) continue;
    Json file = Json::object();
    file["id"] = id;
    file["mimeType"] = statement->column_text(0);
    file["dataURL"] = encode_data_url(statement->column_text(0), statement->column_blob(2));
    file["created"] = column_number(*statement, 1);
    files.push_back(std::move(file));
  }
  return Json{{"files", std::move(files)}};
}

}  // namespace inkveil::store
