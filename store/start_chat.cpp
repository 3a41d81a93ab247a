/*
 * Finds chats that were never used, picks the chat and page to open, and deletes the other unused
 * chats. clear_empty_chats runs the whole path: find_empty_chats narrows the candidates in SQL and
 * then by their titles, start_target chooses what to open, and the rest are deleted. The choice
 * comes before the deletions because it may itself be an empty chat. No transaction is opened
 * here, so a caller that wants all or nothing must hold one.
 */
#include "store/start_chat.h"

#include <algorithm>
#include <array>

#include "store/meta.h"

namespace inkveil::store {
namespace {

// On a mismatch text stays as it was, so alternatives can be tried one after another.
bool take(std::string_view& text, std::string_view part) {
  if (!text.starts_with(part)) return false;
  text.remove_prefix(part.size());
  return true;
}

// One or two digits from min to max.
bool take_number(std::string_view& text, int min, int max, bool two_digits) {
  std::size_t length = 0;
  int value = 0;
  // Stops after two digits, so in "312," it takes 31 and the leftover 2 fails the caller's next
  // match.
  while (length < text.size() && length < 2 && text[length] >= '0' && text[length] <= '9') {
    value = value * 10 + (text[length] - '0');
    ++length;
  }
  if (length == 0 || (two_digits && length != 2)) return false;
  text.remove_prefix(length);
  return value >= min && value <= max;
}

}  // namespace

bool is_automatic_title(std::string_view title, std::string_view prefix) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Each match cuts its part off title: "Chat Mar 5, 3:07 PM" is down to " 5, 3:07 PM" after the
  // month and to "PM" at the end. Trailing text, as in "PM copy", fails the last comparison.
  if (!take(title, prefix) || !take(title, " ")) return false;
  // none_of stops at the first month that matches, so one name is cut off and no more.
  if (std::ranges::none_of(kMonths, [&](std::string_view month) { return take(title, month); })) {
    return false;
  }
  if (!take(title, " ") || !take_number(title, 1, 31, false) || !take(title, ", ")) return false;
  if (!take_number(title, 1, 12, false) || !take(title, ":") || !take_number(title, 0, 59, true)) {
    return false;
  }
  // A plain space, or U+00A0 / U+202F as newer locale data writes it.
  if (!take(title, " ") && !take(title, "\u00a0") && !take(title, "\u202f")) return false;
  return title == "AM" || title == "PM";
}

// Both the element rows and the record's own list must be empty, as a record may still hold its
// elements itself. A NULL is_pinned or a missing list makes its condition NULL, which keeps the
// chat out of the result.
SqlResult<std::vector<ChatPage>> find_empty_chats(Connection& db) {
  // Invalid JSON is not known to be empty: CASE keeps json_array_length from failing on it.
  auto statement = db.prepare(
      "SELECT chats.id, chats.title, pages.id, pages.title FROM chats JOIN pages "
      "ON pages.chat_id = chats.id "
      "WHERE (SELECT COUNT(*) FROM pages AS other WHERE other.chat_id = chats.id) = 1 "
      "AND pages.is_pinned = 0 "
      "AND NOT EXISTS (SELECT 1 FROM elements WHERE elements.page_id = pages.id) "
      "AND CASE WHEN json_valid(pages.record) "
      "THEN json_type(pages.record, '$.elements') = 'array' "
      "AND json_array_length(pages.record, '$.elements') = 0 ELSE 0 END "
      "ORDER BY chats.position, chats.rowid");
  if (!statement) return std::unexpected(statement.error());
  std::vector<ChatPage> empty;
  while (true) {
    auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    // A NULL page title reads as empty text and fails the prefix test, so that chat is not listed.
    if (is_automatic_title(statement->column_text(1), "Chat") &&
        is_automatic_title(statement->column_text(3), "Drawing")) {
      empty.push_back(
          {std::string(statement->column_text(0)), std::string(statement->column_text(2))});
    }
  }
  return empty;
}

namespace {

// The chat's page with this id, else its first one; empty when the chat has none (or is gone).
SqlResult<std::string> page_of(Connection& db, const std::string& chat_id,
                               const std::string& page_id) {
  // The term id IS NOT ?2 is 0 for the wanted page and 1 for others, so that page sorts first; if
  // it is gone, the lowest position wins.
  auto statement = db.prepare(
      "SELECT id FROM pages WHERE chat_id = ?1 ORDER BY id IS NOT ?2, position, rowid LIMIT 1");
  if (!statement) return std::unexpected(statement.error());
  statement->bind(1, std::string_view(chat_id)).bind(2, std::string_view(page_id));
  auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  return *row ? std::string(statement->column_text(0)) : std::string();
}

}  // namespace

SqlResult<ChatPage> start_target(Connection& db, AtStart choice,
                                 const std::vector<ChatPage>& empty) {
  if (choice == AtStart::last_page) {
    const auto chat = get_meta(db, "activeChatId");
    if (!chat) return std::unexpected(chat.error());
    const auto page = get_meta(db, "activePageId");
    if (!page) return std::unexpected(page.error());
    const auto found = page_of(db, *chat, *page);
    if (!found) return std::unexpected(found.error());
    // Nothing found means the chat has no page left, and the choice falls through to the newest
    // chat.
    if (!found->empty()) return ChatPage{*chat, *found};
  }
  // With no chats COALESCE still yields one row, '', where a plain query would yield none and
  // query_text would fail.
  const auto newest =
      db.query_text("SELECT COALESCE((SELECT id FROM chats ORDER BY position, rowid LIMIT 1), '')");
  if (!newest) return std::unexpected(newest.error());
  // Only the first chat in order is reused: if A is used and B after it is empty, the answer is an
  // empty ChatPage, and clear_empty_chats deletes B.
  const auto reused =
      std::ranges::find_if(empty, [&](const ChatPage& chat) { return chat.chat_id == *newest; });
  return reused == empty.end() ? ChatPage{} : *reused;
}

SqlResult<ChatPage> clear_empty_chats(Connection& db, AtStart choice) {
  const auto empty = find_empty_chats(db);
  if (!empty) return std::unexpected(empty.error());
  auto target = start_target(db, choice, *empty);
  if (!target) return std::unexpected(target.error());
  // The cascade to pages works only while foreign keys are enabled on this connection.
  auto remove = db.prepare("DELETE FROM chats WHERE id = ?");
  if (!remove) return std::unexpected(remove.error());
  for (const auto& chat : *empty) {
    if (chat.chat_id == target->chat_id) continue;
    // SQLite refuses new binds on a statement that has been stepped and not reset.
    remove->reset();
    // Its page goes with it (ON DELETE CASCADE).
    if (auto done = remove->bind(1, std::string_view(chat.chat_id)).run(); !done) {
      return std::unexpected(done.error());
    }
  }
  return target;
}

}  // namespace inkveil::store
