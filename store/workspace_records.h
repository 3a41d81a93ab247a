// The records the workspace store keeps, as the page sends them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell.h"

namespace inkveil::store {

// Key order as built or parsed: a stored record reads back as it was written.
using Json = nlohmann::ordered_json;

// A page's list fields: what the chats list shows without the drawing.
struct PageEntry {
  std::string id;
  std::string title;
  Json timestamp = 0;
  bool is_pinned = false;
};

struct ChatEntry {
  std::string id;
  std::string title;
  Json timestamp = 0;
  std::vector<PageEntry> pages;
};

struct ChatList {
  std::vector<ChatEntry> chats;
  std::string active_chat_id;
  std::string active_page_id;
};

struct ImageFile {
  std::string id;
  std::string mime_type;
  std::string data_url;
  Json created = 0;
};

// A Page record must be an object with a non-empty string id, an array of elements and an
// object appState; its list fields are read when present.
platform::Result<PageEntry> check_page_record(const Json& record);
// The same for a record's JSON text, read as a stream: no tree of a large page is built.
platform::Result<PageEntry> check_page_text(std::string_view text);

}  // namespace inkveil::store
