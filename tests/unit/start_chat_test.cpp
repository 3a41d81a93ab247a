/*
 * Checks which chats a start clears away, which one it opens and which titles count as given by
 * the app. The fixture seeds a database in a temporary folder through the store, changes single
 * rows with raw SQL to get states such as a cut-off record, then loads through a new store, as a
 * start does. The load itself does the clearing, so whatever a test arranges has to be in the
 * database before start() runs.
 */
#include "store/start_chat.h"

#include <gtest/gtest.h>

#include "store/workspace_store.h"
#include "tests/fake/fake_desktop.h"
#include "tests/unit/store_support.h"

namespace inkveil::testing {
namespace {

namespace fs = std::filesystem;
using store::ChatEntry;
using store::ChatList;
using store::Connection;
using store::PageEntry;
using store::WorkspaceStore;

// The gap before AM or PM may be a plain space, U+202F or U+00A0. The rest has to match exactly: a
// trailing space, a one-digit minute, day 32 or hour 13 is enough to make the title count as a
// person's own.
TEST(AutomaticTitle, OnlyTheTitlesTheAppGivesCount) {
  const std::pair<const char*, bool> cases[] = {
      {"Chat Mar 5, 3:07 PM", true},
      {"Chat Dec 18, 12:59 AM", true},
      {"Chat Mar 5, 3:07\u202fPM", true},
      {"Chat Mar 5, 3:07\u00a0PM", true},
      {"Chat Mar 5, 3:07 PM ", false},
      {"Chat Mar 5, 3:07 PM notes", false},
      {"Chat Mar 5 3:07 PM", false},
      {"Chat Mrz 5, 3:07 PM", false},
      {"Chat Mar 32, 3:07 PM", false},
      {"Chat Mar 5, 13:07 PM", false},
      {"Chat Mar 5, 3:7 PM", false},
      {"Chat Mar 5, 3:07 pm", false},
      {"chat Mar 5, 3:07 PM", false},
      {"Chat  Mar 5, 3:07 PM", false},
      {"Chat", false},
      {"", false},
  };
  for (const auto& [title, automatic] : cases) {
    EXPECT_EQ(store::is_automatic_title(title, "Chat"), automatic) << title;
  }
  // The leading word comes from the caller, so the same date text is automatic for one word and
  // not for another.
  EXPECT_TRUE(store::is_automatic_title("Drawing Mar 5, 3:07 PM", "Drawing"));
  EXPECT_FALSE(store::is_automatic_title("Chat Mar 5, 3:07 PM", "Drawing"));
}

constexpr const char* kChatTitle = "Chat Mar 5, 3:07 PM";
constexpr const char* kPageTitle = "Drawing Mar 5, 3:07\u202fPM";

class StartChatTest : public ::testing::Test {
 protected:
  // The database sits in a folder of its own, so a test can wipe it, with whatever SQLite keeps
  // beside it, by removing that folder.
  fs::path database() const { return dir.path() / "data" / store::kDatabaseName; }

  // The chats in list order, each with one page "<chat>-p" (two for "two-pages"), stored the way
  // earlier versions stored a start's chat: listed, its page an empty record.
  void seed(const std::vector<std::string>& chats, const std::string& active = "") {
    WorkspaceStore store(database());
    ChatList list;
    for (const auto& id : chats) {
      ChatEntry chat{
          id, kChatTitle, 1700000000000, {{id + "-p", kPageTitle, 1700000000000, false}}};
      if (id == "two-pages") chat.pages.push_back({id + "-q", kPageTitle, 1700000000000, false});
      list.chats.push_back(std::move(chat));
    }
    list.active_chat_id = active;
    // The page id follows from the chat id: "drawn" gives "drawn-p". An id that is not among the
    // chats is passed on as it is, which is how a test gets a last page that is gone.
    list.active_page_id = active.empty() ? "" : active + "-p";
    ASSERT_STORED(store.save_chats(list));
  }

  void sql(const std::string& statement) {
    // Opened without the create flag, so a missing database fails here and is not replaced by an
    // empty one.
    auto db = Connection::open(database().string(), SQLITE_OPEN_READWRITE).value();
    ASSERT_TRUE(db.exec(statement)) << statement;
  }

  // Chat ids left after a start, and what the start opens.
  std::pair<std::vector<std::string>, std::pair<std::string, std::string>> start(
      AtStart choice = AtStart::fresh_chat) {
    // A new store for each call stands for a new run of the app.
    WorkspaceStore store(database());
    const auto loaded = store.load(choice).value();
    std::vector<std::string> ids;
    for (const auto& chat : loaded["chats"]) ids.push_back(chat["id"].get<std::string>());
    // A start that reuses no chat has to answer "" for both ids; a JSON null would throw in the
    // conversion to std::string.
    return {ids, {loaded["startChatId"], loaded["startPageId"]}};
  }

  fake::TempDir dir;
};

TEST_F(StartChatTest, EmptyChatsGoAndAnythingAPersonMadeStays) {
  // After the newest: that one is what a start reuses.
  seed({"newest", "empty", "empty-nbsp", "renamed-chat", "renamed-page", "stroke", "deleted",
        "unreadable", "image", "pinned", "two-pages", "broken", "no-elements-key", "other-date"});
  sql("UPDATE pages SET title = 'Drawing Mar 5, 3:07 PM' WHERE id = 'empty-nbsp-p'");
  sql("UPDATE chats SET title = 'Plans' WHERE id = 'renamed-chat'");
  sql("UPDATE pages SET title = 'Sketch' WHERE id = 'renamed-page-p'");
  WorkspaceStore store(database());
  const auto save = [&](const std::string& id, Json elements) {
    ASSERT_STORED(
        store.save_page(id, page_record(id + "-p", kPageTitle, std::move(elements)).dump()));
  };
  save("stroke", {stroke("s1")});
  // An element marked deleted is still in the array, so the page does not count as empty and its
  // chat stays.
  Json deleted = stroke("s2");
  deleted["isDeleted"] = true;
  save("deleted", {deleted});
  // An entry the canvas cannot read is set aside when the page opens, never dropped.
  save("unreadable", {42});
  save("image", {image("i1", "f1")});
  sql("UPDATE pages SET is_pinned = 1 WHERE id = 'pinned-p'");
  // This record no longer parses, and the next one parses but has no elements key. Neither shows
  // that the page is empty, so both chats stay.
  sql("UPDATE pages SET record = '{\"id\": \"broken-p\", ' WHERE id = 'broken-p'");
  sql("UPDATE pages SET record = json_remove(record, '$.elements') WHERE id = 'no-elements-key-p'");
  // Any date of the right form counts as automatic, not just the one the other chats carry, so
  // this chat goes.
  sql("UPDATE chats SET title = 'Chat Dec 31, 11:59 PM' WHERE id = 'other-date'");

  const auto [left, opened] = start();
  // Of the fourteen chats three go: "empty", "empty-nbsp" and "other-date". "newest" is just as
  // empty but stays, being the one the start opens.
  EXPECT_EQ(left, (std::vector<std::string>{"newest", "renamed-chat", "renamed-page", "stroke",
                                            "deleted", "unreadable", "image", "pinned", "two-pages",
                                            "broken", "no-elements-key"}));
  EXPECT_EQ(opened, (std::pair<std::string, std::string>{"newest", "newest-p"}));
  // A second start finds nothing more to clear, and reuses the same chat.
  EXPECT_EQ(start(), (std::pair{left, opened}));
}

TEST_F(StartChatTest, WhatAStartOpensAndKeeps) {
  struct Case {
    const char* name;
    std::vector<std::string> chats;
    std::string active;
    AtStart choice;
    std::vector<std::string> left;
    std::string opened;
  };
  // An empty chat survives only as the one opened. In "last page, empty" that is "old-empty", so
  // the newer "empty" goes; in "last page, drawn" the drawn chat opens and no empty one is left.
  const Case cases[] = {
      // The newest chat holds something: the page makes a fresh chat, no empty one is kept.
      {"fresh, newest drawn", {"drawn", "empty"}, "", AtStart::fresh_chat, {"drawn"}, ""},
      {"fresh, newest empty",
       {"empty", "old-empty", "drawn"},
       "drawn",
       AtStart::fresh_chat,
       {"empty", "drawn"},
       "empty"},
      {"last page, drawn", {"empty", "drawn"}, "drawn", AtStart::last_page, {"drawn"}, "drawn"},
      {"last page, empty",
       {"empty", "old-empty", "drawn"},
       "old-empty",
       AtStart::last_page,
       {"old-empty", "drawn"},
       "old-empty"},
      // The last page is gone: as at a fresh start.
      {"last page, gone",
       {"empty", "drawn"},
       "deleted",
       AtStart::last_page,
       {"empty", "drawn"},
       "empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir.path() / "data");
    seed(c.chats, c.active);
    WorkspaceStore store(database());
    // seed() leaves each page empty; this stroke is what makes "drawn" differ from the others.
    ASSERT_STORED(
        store.save_page("drawn", page_record("drawn-p", kPageTitle, {stroke("s")}).dump()));
    const auto [left, opened] = start(c.choice);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(opened.first, c.opened);
    EXPECT_EQ(opened.second, c.opened.empty() ? "" : c.opened + "-p");
  }
}

}  // namespace
}  // namespace inkveil::testing
