// What a start opens, and the empty chats it clears away: earlier versions stored a chat at every
// start, so unused ones piled up in the list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "store/sqlite.h"

namespace inkveil::store {

// Whether title is one the app gives a new chat or page: prefix, a space, then the time as the
// page writes it ("Chat Mar 5, 3:07 PM"; the space before AM/PM may be a no-break one).
bool is_automatic_title(std::string_view title, std::string_view prefix);

// A chat and page; empty ids when there is none.
struct ChatPage {
  std::string chat_id;
  std::string page_id;
  friend bool operator==(const ChatPage&, const ChatPage&) = default;
};

// The chats holding nothing a person made, in list order: one unpinned page, both titles the
// app's own, and no element at all (deleted and unreadable entries count as elements, so their
// images are kept too).
SqlResult<std::vector<ChatPage>> find_empty_chats(Connection& db);

// The stored chat and page this start opens: the last open ones (if still there) for last_page,
// else the newest chat when it is empty (reused rather than adding another). None: a fresh chat.
SqlResult<ChatPage> start_target(Connection& db, AtStart choice,
                                 const std::vector<ChatPage>& empty);

// Deletes the empty chats but the one the start opens; answers what it opens.
SqlResult<ChatPage> clear_empty_chats(Connection& db, AtStart choice);

}  // namespace inkveil::store
