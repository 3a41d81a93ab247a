/*
 * Exercises WorkspaceStore on real SQLite files in temporary folders: round trips, patches, the
 * import, clean-up of image files, databases of earlier and newer schemas, damage, locks, and
 * files or folders that can't be written. Tests write through one store and mostly read back
 * through a fresh one, so what they compare comes from disk and not from memory. Cases that need
 * the process to die, or to run without root's rights, run in a child process that reports
 * failures as text. Raw connections plant data the store would refuse and look at its tables
 * directly.
 */
#include "store/workspace_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "store/data_url.h"
#include "store/schema.h"
#include "tests/fake/fake_desktop.h"
#include "tests/unit/store_support.h"

namespace inkveil::testing {
namespace {

namespace fs = std::filesystem;
using store::ChatEntry;
using store::ChatList;
using store::Connection;
using store::ImageFile;
using store::PageEntry;
using store::WorkspaceStore;

const std::string kPng =
    store::encode_data_url("image/png", std::vector<std::uint8_t>{137, 80, 78, 71, 0, 255});

ChatList list_of(std::vector<ChatEntry> chats, std::string active_chat = "",
                 std::string active_page = "") {
  return {std::move(chats), std::move(active_chat), std::move(active_page)};
}

// Entries made here share one timestamp, so the order a test sees comes from the list and not from
// the time.
PageEntry entry(const std::string& id, const std::string& title = "", bool pinned = false) {
  return {id, title, 1700000000000, pinned};
}

// Page ids per chat, in stored order.
std::vector<std::pair<std::string, std::vector<std::string>>> layout(const Json& workspace) {
  std::vector<std::pair<std::string, std::vector<std::string>>> chats;
  for (const auto& chat : workspace["chats"]) {
    std::vector<std::string> pages;
    for (const auto& page : chat["pages"]) pages.push_back(page["id"].get<std::string>());
    chats.emplace_back(chat["id"].get<std::string>(), pages);
  }
  return chats;
}

// The workspace as the page has it once it has opened every page: each listed page read in full.
Json read_all(WorkspaceStore& store, Json workspace) {
  // Both loops take references, so each list entry is replaced in place by its full record. A page
  // that fails to load has no value() to parse, so a database holding an unreadable page must not
  // go through here.
  for (auto& chat : workspace["chats"]) {
    for (auto& page : chat["pages"]) page = Json::parse(store.load_page(page["id"]).value());
  }
  return workspace;
}

std::vector<std::string> ids_of_page(const std::string& record) {
  std::vector<std::string> ids;
  const Json page = Json::parse(record);
  for (const auto& element : page["elements"]) ids.push_back(element["id"]);
  return ids;
}

// The table name goes into the SQL as it is, so pass a fixed name. A connection of its own sees
// what has been committed, not what a store still holds back.
std::int64_t count(const fs::path& database, const std::string& table) {
  auto db = Connection::open(database.string(), SQLITE_OPEN_READONLY).value();
  return db.query_int("SELECT COUNT(*) FROM " + table).value();
}

// open() and load() build a new store on each call, which stands in for a new run of the app on
// the same file. The data folder is not created here: tests that write the file by hand create it
// first, the rest leave that to the store.
class WorkspaceStoreTest : public ::testing::Test {
 protected:
  fs::path database() const { return dir.path() / "data" / store::kDatabaseName; }
  WorkspaceStore open() const { return WorkspaceStore(database()); }
  Json load() const {
    WorkspaceStore store(database());
    auto workspace = store.load().value();
    return read_all(store, std::move(workspace));
  }

  fake::TempDir dir;
};

TEST_F(WorkspaceStoreTest, PagesChatsAndFilesReadBackAsSaved) {
  auto store = open();
  const Json first = store.load().value();
  EXPECT_EQ(first["chats"], Json::array());
  EXPECT_EQ(first["imported"], false);
  EXPECT_TRUE(first["notice"].is_null());
  EXPECT_TRUE(first["saveError"].is_null());

  Json drawn = page_record("p1", "Intro", {stroke("s1"), image("i1", "f1")});
  drawn["appState"]["zoom"] = 1.5;
  // Each element and the rest of the record come back as the text given, spacing and number
  // forms included: the native side never re-serialises a page. Only the spacing between
  // elements goes, as they are stored one by one.
  std::string text = drawn.dump(1);
  // dump(1) indents one space per level. The first three pairs take out the line breaks around the
  // elements, which the store does not keep. The last two respell a value without changing it: 1.5
  // as 1.50, and s1 with its digit as an escape. A parse and dump anywhere on the way would undo
  // these, and the text comparison below would fail.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"[\n  {", "[{"},
                                 {"\n  },\n  {", "\n  },{"},
                                 {"\n  }\n ]", "\n  }]"},
                                 {"1.5", "1.50"},
                                 {"\"s1\"", "\"s\\u0031\""}}) {
    // replace() throws if find() found nothing, so a pair that no longer matches fails the test
    // instead of being skipped.
    text.replace(text.find(from), from.size(), to);
  }
  ASSERT_STORED(store.put_file({"f1", "image/png", kPng, 1700000000001}));
  ASSERT_STORED(store.save_page("c1", text));
  ASSERT_STORED(store.save_page("c1", page_record("p2", "Second").dump()));
  ASSERT_STORED(store.save_page("c2", page_record("p3", "Other").dump()));
  // The list order is the reverse of the save order, for the chats as well as for the pages of c1,
  // so a matching layout proves the list decides.
  ASSERT_STORED(
      store.save_chats(list_of({{"c2", "Later", 5, {entry("p3", "Other")}},
                                {"c1", "Talk", 7.5, {entry("p2", "Second"), entry("p1", "Intro")}}},
                               "c1", "p2")));

  // The start lists pages by their list fields; a drawing is read when its page is opened.
  EXPECT_EQ(
      open().load().value()["chats"][1]["pages"][1],
      (Json{{"id", "p1"}, {"title", "Intro"}, {"timestamp", 1700000000000}, {"isPinned", false}}));
  const std::pair<const char*, const char*> unreadable[] = {{"unknown", "no stored page unknown"},
                                                            {"broken", "not valid JSON"}};
  {
    auto db = Connection::open(database().string(), SQLITE_OPEN_READWRITE).value();
    ASSERT_TRUE(
        db.exec("INSERT INTO pages(id, chat_id, position, record) "
                "VALUES('broken', 'c1', 9, '{\"id\": \"broken\", ')"));
  }
  for (const auto& [id, why] : unreadable) {
    const auto page = open().load_page(id);
    ASSERT_FALSE(page) << id;
    EXPECT_NE(page.error().find(why), std::string::npos) << page.error();
  }
  // load() below reads every listed page in full, so the broken one has to go first.
  ASSERT_STORED(store.delete_page("broken"));
  // Compares text with text; parsed values would also match after a rewrite.
  EXPECT_EQ(open().load_page("p1").value(), text);

  const Json loaded = load();
  EXPECT_EQ(layout(loaded), (decltype(layout(loaded)){{"c2", {"p3"}}, {"c1", {"p2", "p1"}}}));
  EXPECT_EQ(loaded["chats"][1]["title"], "Talk");
  EXPECT_EQ(loaded["chats"][1]["timestamp"], 7.5);
  EXPECT_EQ(loaded["chats"][1]["pages"][1], Json::parse(text));
  EXPECT_EQ(loaded["activeChatId"], "c1");
  EXPECT_EQ(loaded["activePageId"], "p2");
  // What docs/store.md gives for reading a page with the sqlite3 tool.
  auto db = Connection::open(database().string(), SQLITE_OPEN_READONLY).value();
  // The query sets $.elements from the rows of the elements table in order of position, so
  // renaming that table or its columns breaks it.
  EXPECT_EQ(
      Json::parse(db.query_text("SELECT json_set(record, '$.elements', (SELECT json_group_array("
                                "json(element)) FROM (SELECT element FROM elements WHERE page_id = "
                                "pages.id ORDER BY position))) FROM pages WHERE id = 'p1'")
                      .value()),
      Json::parse(text));
  EXPECT_EQ(db.query_text("PRAGMA journal_mode").value(), "wal");

  // An id without a file is left out of the answer and is no error: two asked for, one returned.
  const Json files = open().get_files({"f1", "unknown"}).value();
  ASSERT_EQ(files["files"].size(), 1U);
  EXPECT_EQ(
      files["files"][0],
      (Json{
          {"id", "f1"}, {"mimeType", "image/png"}, {"dataURL", kPng}, {"created", 1700000000001}}));
}

TEST_F(WorkspaceStoreTest, SaveChatsSetsListFieldsAndOrderWithoutTouchingDrawings) {
  auto store = open();
  const Json drawn = page_record("p1", "Old", {stroke("s1")});
  ASSERT_STORED(store.save_page("c1", drawn.dump()));
  // p1 is renamed, pinned and moved to second place; new has no record yet, so the list alone has
  // to bring it into being.
  ASSERT_STORED(store.save_chats(
      list_of({{"c1", "Renamed", 2, {entry("new", "Fresh"), entry("p1", "New title", true)}}}, "c1",
              "p1")));
  // Listed again unchanged: nothing to rewrite, nothing lost.
  ASSERT_STORED(store.save_chats(
      list_of({{"c1", "Renamed", 2, {entry("new", "Fresh"), entry("p1", "New title", true)}}}, "c1",
              "p1")));

  const Json loaded = load();
  EXPECT_EQ(layout(loaded), (decltype(layout(loaded)){{"c1", {"new", "p1"}}}));
  const Json& page = loaded["chats"][0]["pages"][1];
  EXPECT_EQ(page["title"], "New title");
  EXPECT_EQ(page["isPinned"], true);
  EXPECT_EQ(page["elements"], drawn["elements"]);
  EXPECT_EQ(page["appState"], drawn["appState"]);
  // A page known from the list alone reads back as an empty drawing: no elements, an empty
  // appState and numbering from 1.
  const Json& fresh = loaded["chats"][0]["pages"][0];
  EXPECT_EQ(fresh["elements"], Json::array());
  EXPECT_EQ(fresh["appState"], Json::object());
  EXPECT_EQ(fresh["nextAutoNumber"], 1);

  // A chat left out of the list is not deleted; deletes are explicit.
  ASSERT_STORED(store.save_chats(list_of({}, "", "")));
  EXPECT_EQ(layout(load()).size(), 1U);
  ASSERT_STORED(store.delete_page("p1"));
  // Deleting what is not there counts as done, so repeating a delete does no harm.
  ASSERT_STORED(store.delete_page("never-there"));
  EXPECT_EQ(layout(load()), (decltype(layout(loaded)){{"c1", {"new"}}}));
  ASSERT_STORED(store.delete_chat("c1"));
  EXPECT_EQ(load()["chats"], Json::array());
  // Rows are counted directly because a load would not show leftovers without a chat. s1 had to go
  // with p1, and the page new with its chat.
  EXPECT_EQ(count(database(), "pages"), 0);
  EXPECT_EQ(count(database(), "elements"), 0);
}

TEST_F(WorkspaceStoreTest, SavePageRejectsRecordsThatAreNotPages) {
  auto store = open();
  const std::pair<std::string, std::string> cases[] = {
      {"{\"id\":\"p\",\"elements\":[],\"appState\":{}", "not valid JSON"},
      {"[]", "not a JSON object"},
      {"{\"elements\":[],\"appState\":{}}", "no id"},
      {"{\"id\":\"\",\"elements\":[],\"appState\":{}}", "no id"},
      {"{\"id\":7,\"elements\":[],\"appState\":{}}", "no id"},
      {"{\"id\":\"p\",\"elements\":{},\"appState\":{}}", "no elements"},
      {"{\"id\":\"p\",\"elements\":[]}", "no appState"},
  };
  for (const auto& [text, why] : cases) {
    const auto saved = store.save_page("c1", text);
    ASSERT_FALSE(saved) << text;
    EXPECT_NE(saved.error().find(why), std::string::npos) << saved.error();
  }
  EXPECT_FALSE(store.save_page("", page_record("p", "").dump()));
  EXPECT_EQ(load()["chats"], Json::array());
}

TEST_F(WorkspaceStoreTest, APatchWritesChangedElementsIntoTheStoredPage) {
  auto store = open();
  ASSERT_STORED(
      store.save_page("c1", page_record("p1", "Intro", {stroke("s1"), stroke("s2")}).dump()));
  ASSERT_STORED(
      store.save_chats(list_of({{"c1", "Talk", 1, {entry("p1", "Intro", true)}}}, "c1", "p1")));

  // The stored page has s1 and s2. The change brings a moved s2 and a new s3, and the id list s2,
  // s3 gives the full new order, so s1 goes although nothing names it for deletion.
  Json moved = stroke("s2");
  moved["x"] = 99;
  Json change = page_record("p1", "Renamed", {moved, stroke("s3")});
  change["isPinned"] = true;
  ASSERT_STORED(store.patch_page("c1", change.dump(), {"s2", "s3"}));
  Json expected = change;
  expected["elements"] = {moved, stroke("s3")};
  EXPECT_EQ(Json::parse(open().load_page("p1").value()), expected);
  EXPECT_EQ(open().load().value()["chats"][0]["pages"][0]["title"], "Renamed");

  // A change made against another version of the page, or a page never stored, changes nothing;
  // the store goes on working.
  const auto stale = store.patch_page("c1", page_record("p1", "Stale").dump(), {"s1"});
  // s1 is in the order but was dropped by the patch above and does not come with the change, so
  // there is nothing to put in its place.
  ASSERT_FALSE(stale);
  EXPECT_NE(stale.error().find("element s1 is not stored"), std::string::npos) << stale.error();
  const auto unknown = store.patch_page("c1", page_record("p9", "New").dump(), {});
  ASSERT_FALSE(unknown);
  EXPECT_NE(unknown.error().find("no stored page p9"), std::string::npos) << unknown.error();
  EXPECT_FALSE(store.patch_page("c1", "{\"id\":\"p1\"}", {}));
  // After three refusals the page still reads as the first patch left it: a patch goes in whole or
  // not at all.
  EXPECT_EQ(Json::parse(open().load_page("p1").value()), expected);
  EXPECT_FALSE(open().load_page("p9"));
  ASSERT_STORED(store.save_page("c1", page_record("p9", "New").dump()));
}

TEST_F(WorkspaceStoreTest, FilesAreCheckedStoredOnceAndUnreferencedOnesGoAtTheNextStart) {
  auto store = open();
  struct Case {
    ImageFile file;
    const char* why;
  };
  // Each row breaks one rule: in the first, type and URL agree but the type is refused; in the
  // second, they differ; in the third, the star is no base64 character.
  const Case bad[] = {
      {{"f", "text/html", "data:text/html;base64,PGI+", 1}, "unsupported image type"},
      {{"f", "image/png", "data:image/jpeg;base64,AAAA", 1}, "is not image/png"},
      {{"f", "image/png", "data:image/png;base64,A*AA", 1}, "invalid base64"},
      {{"f", "image/png", "data:image/png,AAAA", 1}, "not base64"},
      {{"f", "image/png", "https://example.com/a.png", 1}, "not a data URL"},
      {{"", "image/png", kPng, 1}, "no id"},
  };
  for (const auto& [file, why] : bad) {
    const auto put = store.put_file(file);
    ASSERT_FALSE(put) << file.data_url;
    EXPECT_NE(put.error().find(why), std::string::npos) << put.error();
  }
  ASSERT_STORED(store.put_file({"kept", "image/png", kPng, 1}));
  // The second put of the same id succeeds and adds no row: the count below is 2, for kept and
  // orphan.
  ASSERT_STORED(store.put_file({"kept", "image/png", kPng, 1}));
  ASSERT_STORED(store.put_file({"orphan", "image/png", kPng, 1}));
  ASSERT_STORED(store.save_page("c1", page_record("p1", "", {image("i1", "kept")}).dump()));
  ASSERT_STORED(store.save_page("c1", page_record("p2", "", {image("i2", "kept")}).dump()));
  EXPECT_EQ(count(database(), "files"), 2);

  // Only after the first load of a process are files removed: later ones may race a page's own
  // puts.
  auto next_run = open();
  next_run.remove_unreferenced_files();
  EXPECT_EQ(count(database(), "files"), 2);
  ASSERT_STORED(next_run.load());
  next_run.remove_unreferenced_files();
  // Two ids asked for, one found: orphan went and kept stayed, because p1 and p2 refer to it.
  EXPECT_EQ(next_run.get_files({"kept", "orphan"}).value()["files"].size(), 1U);
  // pasted is referenced by no page yet, as when the page puts an image before saving the drawing
  // around it. The sweep after a second load has to spare it, or the drawing would lose its image.
  ASSERT_STORED(next_run.put_file({"pasted", "image/png", kPng, 2}));
  ASSERT_STORED(next_run.load());
  next_run.remove_unreferenced_files();
  EXPECT_EQ(next_run.get_files({"pasted"}).value()["files"].size(), 1U);
}

TEST_F(WorkspaceStoreTest, ImportRunsOnceAndNeverDuplicates) {
  const Json page = page_record("p1", "Legacy", {stroke("s1")});
  const ChatList legacy = list_of({{"c1", "Old talk", 3, {entry("p1", "Legacy")}}}, "c1", "p1");
  auto store = open();
  ASSERT_STORED(store.load());
  ASSERT_STORED(store.import_workspace(legacy, {page.dump()}));
  ASSERT_STORED(store.import_workspace(legacy, {page.dump()}));
  const Json loaded = load();
  EXPECT_EQ(loaded["imported"], true);
  EXPECT_EQ(layout(loaded), (decltype(layout(loaded)){{"c1", {"p1"}}}));
  EXPECT_EQ(loaded["chats"][0]["pages"][0], page);
  EXPECT_EQ(loaded["activePageId"], "p1");

  // An empty local storage is imported too: the flag is what matters.
  fake::TempDir other;
  WorkspaceStore empty(other.path() / store::kDatabaseName);
  ASSERT_STORED(empty.import_workspace(list_of({}), {}));
  EXPECT_EQ(empty.load().value()["imported"], true);
}

TEST_F(WorkspaceStoreTest, ProcessDeathKeepsCommittedWritesAndNothingOfAnUnfinishedOne) {
  const std::string committed = page_record("p1", "kept", {stroke("s1")}).dump();
  // A reply goes out once its write is committed; the process may die right after.
  EXPECT_EQ(in_child([&] {
              auto store = open();
              // _exit skips destructors, so the store gets no chance to close its file; what
              // survives does so by the commit alone.
              if (!store.save_page("c1", committed)) return std::string("save failed");
              ::_exit(0);
              return std::string();
            }),
            "");

  const ChatList legacy = list_of({{"c9", "Imported", 3, {entry("p9"), entry("p10")}}}, "c9", "p9");
  const std::vector<std::string> records = {page_record("p9", "").dump(),
                                            page_record("p10", "").dump()};
  for (const char* interrupted : {"import", "save"}) {
    // The trap is armed after the load, so that a commit made while opening or loading does not
    // set it off; the death then falls on the import or the save. The text at the end is returned
    // when the process outlives that commit, which fails the test.
    const std::string report = in_child([&] {
      trap_commits();
      auto store = open();
      if (!store.load()) return std::string("load failed");
      die_at_next_commit();
      if (std::string(interrupted) == "import") {
        (void)store.import_workspace(legacy, records);
      } else {
        (void)store.save_page("c1", page_record("p1", "lost").dump());
      }
      return std::string("survived the commit");
    });
    EXPECT_EQ(report, "") << interrupted;
  }

  const Json loaded = load();
  // The import died with its commit, so neither its flag nor its pages may show, and p1 has the
  // committed title, not the lost one.
  EXPECT_EQ(loaded["imported"], false);
  EXPECT_EQ(layout(loaded), (decltype(layout(loaded)){{"c1", {"p1"}}}));
  EXPECT_EQ(loaded["chats"][0]["pages"][0], Json::parse(committed));
  // The half-done import is simply redone.
  auto store = open();
  ASSERT_STORED(store.import_workspace(legacy, records));
  EXPECT_EQ(layout(load()), (decltype(layout(loaded)){{"c1", {"p1"}}, {"c9", {"p9", "p10"}}}));
}

TEST_F(WorkspaceStoreTest, ANewChatsFirstPageStoresChatPageAndDrawingInOneTransaction) {
  // The id is empty because the chat's id is the first argument of save_page.
  const ChatEntry fresh{"", "Chat Mar 5, 3:07 PM", 1741187220000, {}};
  const std::string drawn = page_record("p2", "First", {stroke("s1")}).dump();
  {
    auto store = open();
    ASSERT_STORED(store.save_page("c1", page_record("p1", "Older").dump()));
    // Gives c1 a title and time of its own, which the last part needs to show they are not
    // overwritten.
    ASSERT_STORED(store.save_chats(list_of({{"c1", "Older chat", 1, {entry("p1", "Older")}}})));
  }
  // Dying at the commit leaves neither the chat nor its page.
  EXPECT_EQ(in_child([&] {
              trap_commits();
              auto store = open();
              if (!store.load()) return std::string("load failed");
              die_at_next_commit();
              (void)store.save_page("c2", drawn, fresh);
              return std::string("survived the commit");
            }),
            "");
  EXPECT_EQ(layout(load()), (decltype(layout(load())){{"c1", {"p1"}}}));

  auto store = open();
  ASSERT_STORED(store.save_page("c2", drawn, fresh));
  Json loaded = load();
  // A chat created by saving a page goes to the front, ahead of c1.
  EXPECT_EQ(layout(loaded), (decltype(layout(loaded)){{"c2", {"p2"}}, {"c1", {"p1"}}}));
  EXPECT_EQ(loaded["chats"][0]["title"], fresh.title);
  EXPECT_EQ(loaded["chats"][0]["timestamp"], 1741187220000);
  EXPECT_EQ(loaded["chats"][0]["pages"][0], Json::parse(drawn));
  // A chat already stored keeps its own fields and place.
  ASSERT_STORED(store.save_page("c1", page_record("p3", "Later").dump(), fresh));
  loaded = load();
  // p3 is added behind p1 and c1 stays second: for a stored chat the third argument changes
  // nothing.
  EXPECT_EQ(layout(loaded), (decltype(layout(loaded)){{"c2", {"p2"}}, {"c1", {"p1", "p3"}}}));
  EXPECT_EQ(loaded["chats"][1]["title"], "Older chat");
}

// Databases of every earlier version, with records as those versions stored them: each comes
// back as it was (each element byte for byte, only the spacing between elements gone), and one
// that cannot be read stays in the database untouched.
TEST_F(WorkspaceStoreTest, OpensADatabaseOfEveryEarlierVersion) {
  // Built to trip a splitter of elements: spaces around them, brackets and an escaped quote inside
  // a string, an element without an id, the id a twice, and a second elements list inside appState
  // that is not to be touched.
  const std::string kept = R"({"id":"p1","title":"Old","elements":[ {"id":"a","v":1.50} ,)"
                           R"( {"v":1,"id":"b","t":"]}\"{["},{"type":"line"},{"id":"a","v":2}] ,)"
                           R"("appState":{"elements":[{"id":"x"}]},"nextAutoNumber":1})";
  // Spaces between elements are gone. The one after the closing bracket stays, since it belongs to
  // the rest of the record, and 1.50 and the key order are as written.
  const std::string kept_read =
      R"({"id":"p1","title":"Old","elements":[{"id":"a","v":1.50},)"
      R"({"v":1,"id":"b","t":"]}\"{["},{"type":"line"},{"id":"a","v":2}] ,)"
      R"("appState":{"elements":[{"id":"x"}]},"nextAutoNumber":1})";
  const std::string broken = R"({"id": "p2", "elements": [{"id": "s1"}, )";
  const std::string no_elements = R"({"id":"p3","appState":{}})";
  const std::string orphan = page_record("p4", "Lost chat", {stroke("s1")}).dump();
  // Runs up to the version before the current one, so raising schema_version() adds the newest old
  // version to the test by itself.
  for (int version = 0; version < store::schema_version(); ++version) {
    SCOPED_TRACE("version " + std::to_string(version));
    // Removes the whole folder, so no log left by the previous round is applied to the new
    // database.
    fs::remove_all(database().parent_path());
    fs::create_directories(database().parent_path());
    {
      auto db =
          Connection::open(database().string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).value();
      ASSERT_TRUE(store::migrate(db, version));
      if (version >= 1) {
        auto insert =
            db.prepare("INSERT INTO pages(id, chat_id, position, record) VALUES(?, ?, ?, ?)")
                .value();
        const std::tuple<const char*, const char*, const std::string*> pages[] = {
            {"p1", "c1", &kept},
            {"p2", "c1", &broken},
            {"p3", "c1", &no_elements},
            {"p4", "gone", &orphan}};
        std::int64_t position = 0;
        for (const auto& [id, chat, record] : pages) {
          // SQLite refuses to bind values to a statement that has run and was not reset.
          insert.reset();
          ASSERT_TRUE(insert.bind(1, std::string_view(id))
                          .bind(2, std::string_view(chat))
                          .bind(3, position++)
                          .bind(4, std::string_view(*record))
                          .run());
        }
        ASSERT_TRUE(
            db.exec("INSERT INTO chats VALUES('c1', 'Talk', 5, 0);"
                    "INSERT INTO meta VALUES('imported', '1'), ('activeChatId', 'c1')"));
      }
    }
    auto store = open();
    const auto opened = store.load();
    ASSERT_TRUE(opened) << opened.error();
    const Json& loaded = *opened;
    EXPECT_TRUE(loaded["saveError"].is_null()) << loaded["saveError"];
    if (version >= 1) {
      EXPECT_EQ(loaded["imported"], true);
      // p4 sits in the chat gone, which has no row in chats, so no list shows it; loading it by id
      // still works.
      EXPECT_EQ(layout(loaded), (decltype(layout(loaded)){{"c1", {"p1", "p2", "p3"}}}));
      EXPECT_EQ(store.load_page("p1").value(), kept_read);
      EXPECT_EQ(store.load_page("p3").value(), no_elements);
      EXPECT_EQ(store.load_page("p4").value(), orphan);
      const auto unreadable = store.load_page("p2");
      ASSERT_FALSE(unreadable);
      EXPECT_NE(unreadable.error().find("not valid JSON"), std::string::npos);
      auto db = Connection::open(database().string(), SQLITE_OPEN_READONLY).value();
      EXPECT_EQ(db.query_text("SELECT record FROM pages WHERE id = 'p2'").value(), broken);
      // Four elements of p1 and one of p4. p2 cannot be split and p3 has none, so they add no
      // rows.
      EXPECT_EQ(db.query_int("SELECT COUNT(*) FROM elements").value(), 5);
    }
    // In round 0 this creates c1; later rounds use it to change a title, which must leave the
    // elements moved out of the old record alone.
    ASSERT_STORED(store.save_chats(list_of({{"c1", "Talk", 5, {entry("p1", "New", true)}}})));
    if (version >= 1) {
      const Json page = Json::parse(WorkspaceStore(database()).load_page("p1").value());
      EXPECT_EQ(page["title"], "New");
      EXPECT_EQ(page["elements"], Json::parse(kept_read)["elements"]);
    }
    auto db = Connection::open(database().string(), SQLITE_OPEN_READONLY).value();
    EXPECT_EQ(db.query_int("PRAGMA user_version").value(), store::schema_version());
  }
}

// Another process holding the database locked: a write waits one bound, fails with SQLite's own
// words (the page tells a lock from a refused change by them), keeps the connection, and the
// next write once the lock is gone goes through. Reads go on meanwhile.
TEST_F(WorkspaceStoreTest, AWriteBlockedByAnotherProcessFailsAfterOneBoundAndTheNextGoesThrough) {
  auto store = open();
  ASSERT_STORED(store.save_page("c1", page_record("p1", "First", {stroke("s1")}).dump()));
  // In WAL mode, BEGIN EXCLUSIVE keeps other writers out but lets readers in, which is why the
  // page can be read further down while the lock is held.
  auto holder = Connection::open(database().string(), SQLITE_OPEN_READWRITE).value();
  ASSERT_TRUE(holder.exec("BEGIN EXCLUSIVE"));
  // The store already open, and one opening its file for this write: either waits one bound
  // (the bound's order, not a speed target: not two bounds, nor the 5 s one of before).
  WorkspaceStore unopened(database());
  for (auto* writer : {&store, &unopened}) {
    const auto started = std::chrono::steady_clock::now();
    const auto blocked =
        writer->patch_page("c1", page_record("p1", "First", {stroke("s2")}).dump(), {"s1", "s2"});
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(blocked);
    EXPECT_NE(blocked.error().find("database is locked"), std::string::npos) << blocked.error();
    // The 50 ms below the bound allow for a timer that fires a little early. Staying under twice
    // the bound rules out a second full wait, for instance one for opening and another for
    // writing.
    EXPECT_GE(waited, store::kBusyBound - std::chrono::milliseconds(50));
    EXPECT_LT(waited, std::chrono::milliseconds(2 * store::kBusyBound.count()));
  }
  EXPECT_EQ(ids_of_page(store.load_page("p1").value()), (std::vector<std::string>{"s1"}));
  ASSERT_TRUE(holder.exec("COMMIT"));
  // The very patch refused above, on the same store: the failed attempt left its connection
  // usable.
  ASSERT_STORED(
      store.patch_page("c1", page_record("p1", "First", {stroke("s2")}).dump(), {"s1", "s2"}));
  EXPECT_EQ(ids_of_page(open().load_page("p1").value()), (std::vector<std::string>{"s1", "s2"}));
}

TEST_F(WorkspaceStoreTest, ADatabaseFromANewerVersionIsLeftAlone) {
  fs::create_directories(database().parent_path());
  {
    auto db =
        Connection::open(database().string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).value();
    ASSERT_TRUE(db.exec("CREATE TABLE future(x); PRAGMA user_version = 99"));
  }
  auto store = open();
  const auto loaded = store.load();
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find("newer version"), std::string::npos) << loaded.error();
  // Saving is refused as well, so the newer file gets no writes even if the page ignores the
  // failed load.
  EXPECT_FALSE(store.save_page("c1", page_record("p1", "").dump()));
  auto db = Connection::open(database().string(), SQLITE_OPEN_READONLY).value();
  EXPECT_EQ(db.query_int("PRAGMA user_version").value(), 99);
}

// Reads the raw bytes; a file that cannot be opened gives an empty string, not an error.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(WorkspaceStoreTest, ADamagedFileIsKeptAsideAndAFreshOneStarted) {
  fs::create_directories(database().parent_path());
  std::ofstream(database(), std::ios::binary) << "these are not the drawings you are looking for";
  // A log beside the damaged file must move with it; left in place, it would lie next to the fresh
  // database under the name SQLite looks for.
  std::ofstream(database().string() + "-wal", std::ios::binary) << "log";

  auto store = open();
  const Json loaded = store.load().value();
  // The notice tells of the damage, while saveError stays null because the fresh file can be
  // written.
  ASSERT_TRUE(loaded["notice"].is_string());
  const std::string notice = loaded["notice"].get<std::string>();
  EXPECT_TRUE(loaded["saveError"].is_null());
  EXPECT_EQ(loaded["chats"], Json::array());

  std::vector<fs::path> kept;
  for (const auto& item : fs::directory_iterator(database().parent_path())) {
    if (item.path().filename().string().find(".damaged-") != std::string::npos) {
      kept.push_back(item.path());
    }
  }
  // Directory order is unspecified. Sorting puts the database before its log, as the log's name is
  // the same with -wal added.
  std::ranges::sort(kept);
  ASSERT_EQ(kept.size(), 2U);
  EXPECT_NE(notice.find(kept[0].string()), std::string::npos) << notice;
  EXPECT_EQ(slurp(kept[0]), "these are not the drawings you are looking for");
  EXPECT_EQ(kept[1].string(), kept[0].string() + "-wal");
  EXPECT_EQ(slurp(kept[1]), "log");

  ASSERT_STORED(store.save_page("c1", page_record("p1", "").dump()));
  EXPECT_EQ(layout(load()).size(), 1U);
}

TEST_F(WorkspaceStoreTest, DamageInsideAValidFileIsFoundWhenReadingFails) {
  {
    auto store = open();
    // Forty titles of 3000 characters make about 120000 bytes, so page records take up most of the
    // file, its middle included.
    for (int i = 0; i < 40; ++i) {
      const std::string id = "p" + std::to_string(i);
      ASSERT_STORED(store.save_page("c1", page_record(id, std::string(3000, 'x')).dump()));
    }
  }
  {
    // Checkpointed into the main file, then the pages table's pages overwritten.
    auto db = Connection::open(database().string(), SQLITE_OPEN_READWRITE).value();
    // With the log emptied and switched off, the main file is the one copy of the data; otherwise
    // SQLite could read good pages from the log and miss the damage.
    ASSERT_TRUE(db.exec("PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode = DELETE"));
  }
  const auto size = fs::file_size(database());
  {
    std::fstream file(database(), std::ios::in | std::ios::out | std::ios::binary);
    // Overwrites 8192 bytes from the middle on. The header at the start stays whole, so the file
    // still passes as SQLite and the damage shows once tables are read.
    file.seekp(static_cast<std::streamoff>(size / 2));
    const std::string junk(8192, '\x5a');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  const Json loaded = load();
  ASSERT_TRUE(loaded["notice"].is_string()) << loaded.dump();
  EXPECT_NE(loaded["notice"].get<std::string>().find(".damaged-"), std::string::npos);
  EXPECT_TRUE(loaded["saveError"].is_null());
}

TEST_F(WorkspaceStoreTest, OnlyARegularFileOrANewOneIsWritten) {
  fs::create_directories(database());  // a folder where the file should be
  auto store = open();
  const auto loaded = store.load();
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find("cannot write " + database().string() + ": it is a folder"),
            std::string::npos)
      << loaded.error();
  const auto saved = store.save_page("c1", page_record("p1", "").dump());
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find(database().string()), std::string::npos);

  // A link to nothing is refused: writing through it would create a file wherever it points.
  fs::remove_all(database());
  const fs::path real = dir.path() / "elsewhere.sqlite";
  fs::create_symlink(real, database());
  const auto dangling = open().save_page("c1", page_record("p1", "").dump());
  ASSERT_FALSE(dangling);
  EXPECT_NE(dangling.error().find("it is a link to a missing file"), std::string::npos)
      << dangling.error();
  EXPECT_FALSE(fs::exists(real));

  // A link to a file is written through: the file behind it holds the data, the link stays.
  std::ofstream(real, std::ios::binary).flush();
  // SQLite takes an empty file for a new database, so the save can go through the link.
  ASSERT_STORED(open().save_page("c1", page_record("p1", "").dump()));
  EXPECT_TRUE(fs::is_symlink(database()));
  EXPECT_EQ(count(real, "pages"), 1);
  EXPECT_EQ(layout(load()).size(), 1U);
}

// Opens every FIFO under `folder` for writing without blocking: a reader stuck opening one
// goes on.
void release_readers(const fs::path& folder) {
  // With an error code, a folder that is missing gives an empty walk instead of an exception.
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    if (!entry.is_fifo(error)) continue;
    // Without a reader waiting, a non-blocking open for writing fails at once, so a negative fd is
    // the usual case and no error.
    const int fd = ::open(entry.path().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }
}

// SQLite opens the database and its companions by name, and an open of a FIFO waits for a
// writer that never comes. Each case answers at once, names the reason, touches nothing and
// saves once the obstacle is gone.
TEST_F(WorkspaceStoreTest, ANonFileWhereSqliteOpensIsRefusedAtOnceWithTheReason) {
  struct Case {
    const char* name;
    const char* obstacle;  // the name the obstacle takes beside the database
    bool with_database;    // a database with a page is there before
    // Puts the obstacle in place; elsewhere is a folder outside the data folder for whatever a
    // link points to.
    std::function<void(const fs::path& obstacle, const fs::path& elsewhere)> make;
    // Expected directly after the database path, so rows about a companion file begin with its
    // suffix.
    const char* reason;
  };
  const auto fifo = [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0600); };
  const auto link_to_fifo = [](const fs::path& at, const fs::path& elsewhere) {
    ::mkfifo((elsewhere / "fifo").c_str(), 0600);
    fs::create_symlink(elsewhere / "fifo", at);
  };
  const std::vector<Case> cases = {
      {"a FIFO", "", false, fifo, ": it is a FIFO"},
      {"a folder", "", false, [](const fs::path& at, const fs::path&) { fs::create_directory(at); },
       ": it is a folder"},
      {"a dangling link", "", false,
       [](const fs::path& at, const fs::path& elsewhere) {
         fs::create_symlink(elsewhere / "missing.sqlite", at);
       },
       ": it is a link to a missing file"},
      {"a link to a FIFO", "", false, link_to_fifo, ": it links to a FIFO"},
      {"a link to a device", "", false,
       [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/null", at); },
       ": it links to a device"},
      {"a FIFO as the log", "-wal", true, fifo, "-wal: it is a FIFO"},
      {"a FIFO as the journal", "-journal", true, fifo, "-journal: it is a FIFO"},
      {"a link to a FIFO as the shared memory", "-shm", true, link_to_fifo,
       "-shm: it links to a FIFO"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path home = dir.path() / ("case" + std::to_string(n++));
    const fs::path elsewhere = home / "elsewhere";
    const fs::path database = home / "data" / store::kDatabaseName;
    fs::create_directories(elsewhere);
    fs::create_directories(database.parent_path());
    // The temporary store is gone at the end of the statement, so its connection is closed before
    // an obstacle takes the name of a companion file.
    if (c.with_database) {
      ASSERT_STORED(WorkspaceStore(database).save_page("c1", page_record("p1", "kept").dump()));
    }
    const fs::path obstacle = database.string() + c.obstacle;
    c.make(obstacle, elsewhere);

    platform::Result<Json> loaded = Json{};
    platform::Status saved;
    platform::Result<std::string> page;
    WorkspaceStore store(database);
    // The limit is there to catch a hang, not to measure speed. If an open is stuck on a FIFO,
    // release_readers() frees it so that the test can go on and report.
    EXPECT_TRUE(returns_within(
        std::chrono::seconds(10),
        [&] {
          loaded = store.load();
          saved = store.save_page("c1", page_record("p2", "refused").dump());
          // A new store, so that reading has to open the file itself and meets the obstacle too.
          page = WorkspaceStore(database).load_page("p1");
        },
        [&] { release_readers(home); }))
        << "blocked";
    // An obstacle may make the load fail or let it answer with a workspace that cannot be saved;
    // the reason is taken from whichever of the two came.
    const std::string load_reason = !loaded ? loaded.error()
                                    : (*loaded)["saveError"].is_string()
                                        ? (*loaded)["saveError"].get<std::string>()
                                        : "";
    EXPECT_NE(load_reason.find(database.string() + c.reason), std::string::npos) << load_reason;
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find(database.string() + c.reason), std::string::npos) << saved.error();
    ASSERT_FALSE(page);
    EXPECT_NE(page.error().find(c.reason), std::string::npos) << page.error();
    EXPECT_FALSE(fs::exists(elsewhere / "missing.sqlite"));

    // Gone again: the same store saves, and what was there before is kept.
    fs::remove_all(obstacle);
    ASSERT_STORED(store.save_page("c1", page_record("p2", "saved").dump()));
    WorkspaceStore after(database);
    const auto workspace = after.load();
    ASSERT_TRUE(workspace) << workspace.error();
    ASSERT_EQ((*workspace)["chats"].size(), 1U);
    // p2 was saved after the obstacle went; p1 is there as well when the case began with a
    // database.
    EXPECT_EQ((*workspace)["chats"][0]["pages"].size(), c.with_database ? 2U : 1U);
  }
}

TEST(WorkspaceStoreFolder, AReadOnlyFolderIsReadAndSavesFailUntilItIsWritableAgain) {
  // As root, folder permissions do not bind: the check runs as nobody.
  const std::string report = in_child(
      [] {
        // mkdtemp writes the final name into the string, hence no const. Making the folder in the
        // child makes the unprivileged user its owner, who may then change its mode.
        std::string pattern = "/tmp/inkveil-readonly-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return std::string("mkdtemp failed");
        const fs::path folder = pattern;
        const fs::path file = folder / store::kDatabaseName;
        std::string failures;
        // gtest failures in a child process do not reach the parent, so they are gathered as text
        // and compared with an empty string at the end.
        const auto expect = [&](bool ok, const std::string& what) {
          if (!ok) failures += what + "; ";
        };
        {
          WorkspaceStore store(file);
          expect(store.save_page("c1", page_record("p1", "before").dump()).has_value(),
                 "first save");
        }
        ::chmod(folder.c_str(), 0555);
        {
          WorkspaceStore store(file);
          const auto loaded = store.load();
          expect(loaded.has_value(), "load of a read-only folder");
          if (loaded) {
            expect((*loaded)["chats"].size() == 1, "chats read");
            expect((*loaded)["saveError"].is_string() &&
                       (*loaded)["saveError"].get<std::string>().find(folder.string()) !=
                           std::string::npos,
                   "saveError names the folder: " + (*loaded)["saveError"].dump());
          }
          const auto refused = store.save_page("c1", page_record("p2", "during").dump());
          expect(!refused && refused.error().find("not writable") != std::string::npos,
                 "save refused: " + (refused ? std::string("ok") : refused.error()));
          ::chmod(folder.c_str(), 0755);
          // Still the store that was just refused: it has to notice the changed mode without being
          // opened anew.
          expect(store.save_page("c1", page_record("p2", "after").dump()).has_value(),
                 "save once writable");
        }
        {
          WorkspaceStore store(file);
          const auto loaded = store.load();
          expect(loaded && (*loaded)["chats"][0]["pages"].size() == 2, "both pages there");
        }
        // No database yet in a read-only folder: an empty workspace that cannot be saved.
        const fs::path empty = folder / "empty";
        // The folder is writable again by now, which creating a subfolder needs.
        fs::create_directories(empty);
        ::chmod(empty.c_str(), 0555);
        {
          WorkspaceStore store(empty / store::kDatabaseName);
          const auto loaded = store.load();
          expect(loaded && (*loaded)["chats"].empty() && (*loaded)["saveError"].is_string(),
                 "empty read-only folder");
        }
        ::chmod(empty.c_str(), 0755);
        fs::remove_all(folder);
        return failures;
      },
      /*unprivileged=*/true);
  EXPECT_EQ(report, "");
}

// A read-only mount, or files without write permission, holding a database with its log and
// shared memory (the app that wrote it ended without closing it): read while read-only, and
// written, with what was refused meanwhile, as soon as everything is writable again.
TEST(WorkspaceStoreFolder, AReadOnlyDatabaseWithItsLogIsWrittenOnceWritableAgain) {
  const std::string report = in_child(
      [] {
        std::string pattern = "/tmp/inkveil-readonly-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return std::string("mkdtemp failed");
        const fs::path folder = pattern;
        const fs::path file = folder / store::kDatabaseName;
        std::string failures;
        const auto expect = [&](bool ok, const std::string& what) {
          if (!ok) failures += what + "; ";
        };
        // Changes the database, its log and its shared memory together with the folder, so that no
        // part stays writable by oversight.
        const auto set_mode = [&](mode_t files, mode_t folder_mode) {
          for (const char* suffix : {"", "-wal", "-shm"}) {
            ::chmod((file.string() + suffix).c_str(), files);
          }
          ::chmod(folder.c_str(), folder_mode);
        };
        failures += in_child([&] {
          WorkspaceStore store(file);
          if (!store.save_page("c1", page_record("p1", "before").dump())) return "first save";
          ::_exit(0);  // the connection stays open: its log and shared memory stay behind
        });
        // Without these two files the rest would repeat the plain read-only case and prove nothing
        // about the log.
        expect(fs::exists(file.string() + "-wal") && fs::exists(file.string() + "-shm"),
               "log and shared memory left behind");
        set_mode(0444, 0555);
        {
          // One store lives through the switch from read-only to writable; the second save after
          // it shows that the first did not succeed by a one-off path.
          WorkspaceStore store(file);
          const auto loaded = store.load();
          expect(loaded && (*loaded)["chats"].size() == 1 && (*loaded)["saveError"].is_string(),
                 "read while read-only: " + (loaded ? loaded->dump() : loaded.error()));
          expect(!store.save_page("c1", page_record("p2", "during").dump()),
                 "save refused while read-only");
          set_mode(0644, 0755);
          const auto saved = store.save_page("c1", page_record("p2", "after").dump());
          expect(saved.has_value(), "save once writable: " + (saved ? "" : saved.error()));
          const auto again = store.save_page("c1", page_record("p3", "later").dump());
          expect(again.has_value(), "next save: " + (again ? "" : again.error()));
        }
        {
          WorkspaceStore store(file);
          const auto loaded = store.load();
          // p1 was written by the process that ended without closing, p2 and p3 after the switch
          // to writable, which makes three.
          expect(loaded && (*loaded)["chats"].size() == 1 &&
                     (*loaded)["chats"][0]["pages"].size() == 3,
                 "every page there: " + (loaded ? loaded->dump() : loaded.error()));
        }
        fs::remove_all(folder);
        return failures;
      },
      /*unprivileged=*/true);
  EXPECT_EQ(report, "");
}

}  // namespace
}  // namespace inkveil::testing
