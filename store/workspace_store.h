// The drawings' durable home: chats, pages and image files in one SQLite database. Not
// thread-safe; the store worker is its only user. Each write is one transaction, committed to
// disk (WAL, synchronous=FULL) before the call returns. A call waits at most kBusyBound for a
// database another process holds locked, then fails with SQLite's "database is locked".
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/shell.h"
#include "store/busy_wait.h"
#include "store/element_patch.h"
#include "store/sqlite.h"
#include "store/start_chat.h"
#include "store/workspace_records.h"

namespace inkveil::store {

inline constexpr const char* kDatabaseName = "workspace.sqlite";
// A commit that leaves more pages than this in the log copies them into the database (PASSIVE);
// a log grown past kLogLimit bytes by one large write is cut back to it once it restarts.
inline constexpr int kCheckpointPages = 100;
inline constexpr std::int64_t kLogLimit = 512 * 1024;

class WorkspaceStore {
 public:
  // file: the database (absolute), or why there is none. Nothing is opened until first used.
  explicit WorkspaceStore(platform::Result<std::filesystem::path> file);

  // The load_workspace answer: {chats, activeChatId, activePageId, imported, notice, saveError},
  // each page listed with its list fields only (id, title, timestamp, isPinned).
  // Also clears away the empty chats but the one this start opens, which the answer names as
  // startChatId and startPageId (empty: the start opens a fresh chat).
  // Fails only when nothing at all could be read.
  platform::Result<Json> load(AtStart at_start = AtStart::fresh_chat);
  // After the first load of a process, and before anything else may write: removes the image
  // files no stored page references any more. Does nothing at any other time.
  void remove_unreferenced_files();
  // One page's stored record, as its JSON text.
  platform::Result<std::string> load_page(const std::string& id);
  // Once per database: a second import does nothing.
  platform::Status import_workspace(const ChatList& list, const std::vector<std::string>& records);
  platform::Status save_chats(const ChatList& list);
  // record is the page's JSON text, stored once it checks out: its elements each as the text
  // given, only those that changed (or moved) written.
  // new_chat: the chat's title and timestamp, for a chat the store may not hold yet; when it does
  // not, the chat is stored in front of the others with its page in the same transaction.
  platform::Status save_page(const std::string& chat_id, const std::string& record,
                             const std::optional<ChatEntry>& new_chat = std::nullopt);
  // changed is the page's record holding only its added and changed elements, order all its
  // element ids: the record is stored with its other elements as they were stored. Fails,
  // changing nothing, when there is no stored record or it lacks one of the elements; the
  // connection is kept.
  platform::Status patch_page(const std::string& chat_id, const std::string& changed,
                              const std::vector<std::string>& order);
  platform::Status delete_chat(const std::string& id);
  platform::Status delete_page(const std::string& id);
  platform::Status put_file(const ImageFile& file);
  platform::Result<Json> get_files(const std::vector<std::string>& ids);

 private:
  enum class Mode { closed, read_write, read_only };

  // Opens for reading when nothing is open yet (for writing if it can).
  SqlStatus open_for_reading();
  // Opens for writing unless already open so; retried on every write until it works.
  SqlStatus open_for_writing();
  SqlStatus open_read_only();
  // A damaged file goes aside and a fresh database starts; answers the sentence for the user.
  platform::Result<std::string> replace_damaged();
  platform::Result<Json> read_workspace();
  // Clears the empty chats when writable; answers what the start opens.
  ChatPage prepare_start(AtStart at_start);
  // The error text of a failed write; drops a connection that may have gone bad.
  std::string write_failure(const SqlError& error);
  template <class Body>
  platform::Status write(Body body);

  platform::Result<std::filesystem::path> file_;
  // Its own allocation: the connection's busy handler points at it.
  std::unique_ptr<BusyWait> busy_ = std::make_unique<BusyWait>();
  std::optional<Connection> db_;
  Mode mode_ = Mode::closed;
  std::string open_error_;
  bool loaded_once_ = false;
  bool tidy_due_ = false;
};

}  // namespace inkveil::store
