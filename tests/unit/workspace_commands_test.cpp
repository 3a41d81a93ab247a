/*
 * Runs the workspace commands through Application::handle, as the page sends them, against a store
 * in a temporary folder. A test queues its calls, waits with wait_idle() for the worker to finish,
 * and then calls run_posted() so that the answers reach their callbacks; results are read after
 * both. The fixture's send() and call() wrap that sequence, while the tests about answer order and
 * shutdown spell it out. Argument errors, sender checks and stored data are all judged by the
 * answers alone, without looking into the database.
 */
#include <gtest/gtest.h>

#include "shell/app_state.h"
#include "shell/application.h"
#include "shell/windows.h"
#include "store/data_url.h"
#include "tests/fake/fake_desktop.h"
#include "tests/unit/store_support.h"

namespace inkveil::testing {
namespace {

using bridge::json;

// OnlyTheOverlayPageMayUseTheStore tries the commands in this list from other windows; a new store
// command is covered there once it is added here.
constexpr const char* kStoreCommands[] = {
    "load_workspace", "import_workspace", "save_chats", "save_page", "patch_page",
    "delete_chat",    "delete_page",      "put_file",   "get_files", "load_page"};

class WorkspaceCommandsTest : public ::testing::Test {
 protected:
  // Sends calls as the page does, then lets the worker finish and the main loop run.
  std::vector<platform::Result<json>> send(const std::vector<bridge::Call>& calls) {
    std::vector<platform::Result<json>> answers;
    for (const auto& call : calls) {
      // Answers are appended as they arrive, so answers[i] belongs to calls[i] because answers
      // come in call order. The callbacks hold a reference to the local vector, so they have to
      // run before this function returns.
      app.handle(call, [&answers](platform::Result<json> answer) {
        answers.push_back(std::move(answer));
      });
    }
    // The worker has to be done before the posted work runs; the other way round, answers posted
    // late would not be in the vector yet.
    app.state().workspace->wait_idle();
    desktop.run_posted();
    EXPECT_EQ(answers.size(), calls.size());
    return answers;
  }
  platform::Result<json> call(const std::string& name, json args = json::object(),
                              const std::string& sender = "main") {
    return send({{sender, name, std::move(args)}}).at(0);
  }

  // The order of the members matters: destruction runs backwards, so the app goes first, then the
  // desktop it was built on, and the folder last.
  fake::TempDir home;
  fake::FakeDesktop desktop{home.path() / "data"};
  Application app{desktop};
};

// A valid list with one chat and one pinned page, holding list fields but no drawing. Tests take a
// copy and break one field, so the refusal can be tied to it.
json chats_list() {
  return {{"chats", json::array({{{"id", "c1"},
                                  {"title", "Talk"},
                                  {"timestamp", 1700000000000},
                                  {"pages", json::array({{{"id", "p1"},
                                                          {"title", "Intro"},
                                                          {"timestamp", 1700000000000},
                                                          {"isPinned", true}}})}}})},
          {"activeChatId", "c1"},
          {"activePageId", "p1"}};
}

TEST_F(WorkspaceCommandsTest, ThePageSavesAndLoadsItsWorkspaceThroughTheBridge) {
  const std::string png = store::encode_data_url("image/png", std::vector<std::uint8_t>{1, 2, 3});
  const json page = page_record("p1", "Intro", {image("i1", "f1")});
  // All eight calls are queued before any wait, so the reads at the end depend on the writes ahead
  // of them being applied in order. Results are picked by position: 0 and 5 are the two loads, 6
  // the files, 7 the page.
  const auto answers = send({
      {"main", "load_workspace", json::object()},
      {"main",
       "import_workspace",
       {{"chats", json::array()}, {"activeChatId", ""}, {"activePageId", ""}}},
      {"main",
       "put_file",
       {{"id", "f1"}, {"mimeType", "image/png"}, {"dataURL", png}, {"created", 5}}},
      {"main", "save_page", {{"chatId", "c1"}, {"page", page.dump()}}},
      {"main", "save_chats", chats_list()},
      {"main", "load_workspace", json::object()},
      {"main", "get_files", {{"ids", json::array({"f1", "nope"})}}},
      {"main", "load_page", {{"id", "p1"}}},
  });
  ASSERT_EQ(answers.size(), 8U);
  for (const auto& answer : answers) ASSERT_TRUE(answer) << answer.error();
  // The first load runs before the import. The import brings no chats, yet the load after it
  // reports imported as true.
  EXPECT_EQ((*answers[0])["imported"], false);
  const json& loaded = *answers[5];
  EXPECT_EQ(loaded["imported"], true);
  EXPECT_EQ(loaded["activePageId"], "p1");
  EXPECT_EQ(
      loaded["chats"][0]["pages"][0],
      (json{{"id", "p1"}, {"title", "Intro"}, {"timestamp", 1700000000000}, {"isPinned", true}}));
  EXPECT_EQ((*answers[6])["files"][0]["dataURL"], png);
  // The drawing comes as the stored text, for the page to parse.
  ASSERT_TRUE(answers[7]->is_string());
  // save_chats ran after save_page and pinned p1, so the stored text carries that flag on top of
  // the page as sent.
  json expected = page;
  expected["isPinned"] = true;
  EXPECT_EQ(json::parse(answers[7]->get<std::string>()), expected);
}

TEST_F(WorkspaceCommandsTest, TheLoadOpensWhatTheAtStartSettingSays) {
  const std::string empty = page_record("p1", "Drawing Mar 5, 3:07 PM").dump();
  const std::string drawn = page_record("p2", "Sketch", {stroke("s1")}).dump();
  // c1 is the newer chat (1741187220000 against 1) and its page is empty, while c2 with the
  // drawing is the active one. The two settings therefore lead to different chats, and neither
  // result can pass for the other.
  const auto written = send({
      {"main", "save_page", {{"chatId", "c2"}, {"page", drawn}}},
      {"main",
       "save_page",
       {{"chatId", "c1"},
        {"page", empty},
        {"chatTitle", "Chat Mar 5, 3:07 PM"},
        {"chatTimestamp", 1741187220000}}},
      {"main",
       "save_chats",
       {{"chats", json::array({{{"id", "c1"},
                                {"title", "Chat Mar 5, 3:07 PM"},
                                {"timestamp", 1741187220000},
                                {"pages", json::array({{{"id", "p1"},
                                                        {"title", "Drawing Mar 5, 3:07 PM"},
                                                        {"timestamp", 1700000000000},
                                                        {"isPinned", false}}})}},
                               {{"id", "c2"},
                                {"title", "Later"},
                                {"timestamp", 1},
                                {"pages", json::array({{{"id", "p2"},
                                                        {"title", "Sketch"},
                                                        {"timestamp", 1700000000000},
                                                        {"isPinned", false}}})}}})},
        {"activeChatId", "c2"},
        {"activePageId", "p2"}}},
  });
  for (const auto& answer : written) ASSERT_TRUE(answer) << answer.error();
  // By default the empty newest chat is reused.
  auto loaded = call("load_workspace");
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ((*loaded)["startChatId"], "c1");
  EXPECT_EQ((*loaded)["startPageId"], "p1");
  ASSERT_TRUE(call("set_at_start", {{"choice", "last-page"}}));
  EXPECT_EQ(*call("get_at_start"), "last-page");
  // Same app, no restart: the changed setting applies to the next load, which now follows the
  // stored active ids.
  loaded = call("load_workspace");
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ((*loaded)["startChatId"], "c2");
  EXPECT_EQ((*loaded)["startPageId"], "p2");
  // The empty chat this start does not open is cleared away.
  EXPECT_EQ((*loaded)["chats"].size(), 1U);
  const auto refused = call("set_at_start", {{"choice", "newest"}});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("newest"), std::string::npos) << refused.error();
}

TEST_F(WorkspaceCommandsTest, AnswersComeInCallOrderRejectionsIncluded) {
  std::vector<std::string> order;
  const auto record = [&order](std::string tag) {
    return [&order, tag](const platform::Result<json>&) { order.push_back(tag); };
  };
  // 1 << 20 is 1048576 characters, enough to keep the save busy. The bad call behind it needs no
  // writing, so it would overtake the save if refusals were answered at once.
  const std::string big =
      page_record("big", "", json::array({stroke(std::string(1 << 20, 'x'))})).dump();
  app.handle({"main", "save_page", {{"chatId", "c1"}, {"page", big}}}, record("save"));
  app.handle({"main", "get_files", {{"ids", 3}}}, record("bad args"));
  app.handle({"main", "load_workspace", json::object()}, record("load"));
  app.state().workspace->wait_idle();
  desktop.run_posted();
  EXPECT_EQ(order, (std::vector<std::string>{"save", "bad args", "load"}));
}

TEST_F(WorkspaceCommandsTest, OnlyTheOverlayPageMayUseTheStore) {
  for (const char* sender :
       {kCursorHighlightLabel, kCursorCircleHighlightLabel, kTimerToastLabel, "", "someone"}) {
    // Sent without arguments, yet the expected error is the one about the window: delete_chat
    // without its id would otherwise complain of the missing id. The sender is therefore judged
    // before the arguments.
    for (const char* command : kStoreCommands) {
      const auto answer = call(command, json::object(), sender);
      ASSERT_FALSE(answer) << command << " from " << sender;
      EXPECT_EQ(answer.error(),
                std::string("command ") + command + " not allowed from window '" + sender + "'");
    }
  }
}

TEST_F(WorkspaceCommandsTest, BadArgumentsAreRefusedBeforeAnythingIsStored) {
  // error is a fragment to look for in the answer, so a row can name just the part that matters to
  // it.
  struct Case {
    const char* command;
    json args;
    const char* error;
  };
  // Replaces or removes a single value of the valid list; the expected message has to name the
  // exact path, such as chats[0].pages[0].
  json page_not_object = chats_list();
  page_not_object["chats"][0]["pages"][0] = 5;
  json unpinned = chats_list();
  unpinned["chats"][0]["pages"][0].erase("isPinned");
  json fractional = chats_list();
  fractional["chats"][0]["timestamp"] = "soon";
  // The page has nothing but an id. An import needs the full record, hence the complaint about
  // elements and not about list fields.
  json import_page = {{"chats", json::array({{{"id", "c1"},
                                              {"title", ""},
                                              {"timestamp", 1},
                                              {"pages", json::array({{{"id", "p1"}}})}}})},
                      {"activeChatId", ""},
                      {"activePageId", ""}};
  const std::string png = "data:image/png;base64,AAAA";
  const Case cases[] = {
      {"import_workspace", json::object(), "`chats` for command `import_workspace`: missing"},
      {"import_workspace",
       {{"chats", json::object()}},
       "`chats` for command `import_workspace`: expected an array"},
      {"import_workspace", {{"chats", json::array()}, {"activeChatId", ""}}, "`activePageId`"},
      {"import_workspace", import_page,
       "`chats[0].pages[0]` for command `import_workspace`: the page has no elements list"},
      {"save_chats",
       {{"chats", json::array({1})}},
       "`chats[0]` for command `save_chats`: expected an object"},
      {"save_chats", page_not_object,
       "`chats[0].pages[0]` for command `save_chats`: expected an object"},
      {"save_chats", unpinned, "`chats[0].pages[0].isPinned` for command `save_chats`: missing"},
      {"save_chats", fractional,
       "`chats[0].timestamp` for command `save_chats`: expected a number"},
      {"save_chats",
       {{"chats", json::array()}, {"activeChatId", 1}, {"activePageId", ""}},
       "`activeChatId`"},
      {"save_page", {{"page", "{}"}}, "`chatId` for command `save_page`: missing"},
      {"save_page",
       {{"chatId", "c1"}, {"page", json::object()}},
       "`page` for command `save_page`: expected a string"},
      {"save_page",
       {{"chatId", "c1"}, {"page", "{\"id\":\"p\"}"}},
       "the page has no elements list"},
      {"save_page",
       {{"chatId", "c1"}, {"page", "{}"}, {"chatTitle", "Chat"}},
       "`chatTimestamp` for command `save_page`: missing"},
      {"save_page",
       {{"chatId", "c1"}, {"page", "{}"}, {"chatTimestamp", 1}},
       "`chatTitle` for command `save_page`: missing"},
      {"patch_page",
       {{"chatId", "c1"}, {"page", "{}"}},
       "`order` for command `patch_page`: missing"},
      {"patch_page",
       {{"chatId", "c1"}, {"page", "{}"}, {"order", json::array({1})}},
       "expected an array of strings"},
      {"patch_page",
       {{"chatId", "c1"}, {"page", page_record("p1", "").dump()}, {"order", json::array()}},
       "there is no stored page p1"},
      {"delete_chat", {{"id", 4}}, "`id` for command `delete_chat`: expected a string"},
      {"delete_page", json::object(), "`id` for command `delete_page`: missing"},
      {"put_file",
       {{"id", "f"}, {"mimeType", "image/png"}, {"dataURL", png}},
       "`created` for command `put_file`: missing"},
      {"put_file",
       {{"id", "f"}, {"mimeType", "image/png"}, {"dataURL", 1}, {"created", 1}},
       "`dataURL`"},
      {"put_file",
       {{"id", "f"}, {"mimeType", "image/tiff"}, {"dataURL", png}, {"created", 1}},
       "unsupported image type"},
      {"get_files", {{"ids", "f1"}}, "`ids` for command `get_files`: expected an array"},
      {"get_files", {{"ids", json::array({"f1", 2})}}, "expected an array of strings"},
      {"load_page", json::object(), "`id` for command `load_page`: missing"},
      {"load_page", {{"id", "nope"}}, "there is no stored page nope"},
  };
  // All rows run against the same app, so anything a refused call had stored would show up in the
  // load after the loop.
  for (const auto& [command, args, error] : cases) {
    const auto answer = call(command, args);
    ASSERT_FALSE(answer) << command << " " << args.dump();
    EXPECT_NE(answer.error().find(error), std::string::npos) << answer.error();
  }
  const auto loaded = call("load_workspace");
  ASSERT_TRUE(loaded);
  EXPECT_EQ((*loaded)["chats"], json::array());
  EXPECT_EQ((*loaded)["imported"], false);
}

TEST(WorkspaceCommandsShutdown, QueuedWritesFinishBeforeTheAppIsGone) {
  fake::TempDir home;
  fake::FakeDesktop desktop{home.path() / "data"};
  {
    Application app{desktop};
    // Nothing waits for these twenty saves: the app is destroyed at the end of the block while
    // some may still be queued, and its destructor has to see them through.
    for (int i = 0; i < 20; ++i) {
      const std::string id = "p" + std::to_string(i);
      app.handle({"main", "save_page", {{"chatId", "c1"}, {"page", page_record(id, "").dump()}}},
                 [](const platform::Result<json>&) {});
    }
  }
  Application next{desktop};
  // The outer optional tells no answer from a failed one, so the assertion needs both levels to
  // hold.
  std::optional<platform::Result<json>> loaded;
  next.handle({"main", "load_workspace", json::object()},
              [&loaded](platform::Result<json> answer) { loaded = std::move(answer); });
  next.state().workspace->wait_idle();
  desktop.run_posted();
  ASSERT_TRUE(loaded && *loaded);
  EXPECT_EQ((**loaded)["chats"][0]["pages"].size(), 20U);
}

}  // namespace
}  // namespace inkveil::testing
