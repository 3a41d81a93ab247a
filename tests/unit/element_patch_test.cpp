/*
 * Drives patch_page against a real SQLite file: a page is saved whole, a change carrying some
 * elements and an order of ids is applied, and load_page shows what is stored afterwards. Results
 * are compared as text rather than as parsed JSON, so an element that was not changed has to keep
 * its own spelling. A refused change has to leave the stored page as it was. The last test damages
 * the record through a connection of its own and expects an error with the damage left in place.
 */
#include "store/element_patch.h"

#include <gtest/gtest.h>

#include "store/workspace_store.h"
#include "tests/fake/fake_desktop.h"
#include "tests/unit/store_support.h"

namespace inkveil::testing {
namespace {

using store::Connection;
using store::WorkspaceStore;
using Ids = std::vector<std::string>;

// Elements are written oddly on purpose: kept ones must come back byte for byte.
const std::string kStored =
    R"({"id":"p","title":"Old","elements":[{"id":"a","v":1}, {"v":1,"id":"b","t":"]}\"{["},)"
    R"({"id":"c\u0064","v":1}],"appState":{"elements":[{"id":"x"}]},"nextAutoNumber":1})";

class ElementPatch : public ::testing::Test {
 protected:
  std::filesystem::path database() const { return dir.path() / store::kDatabaseName; }
  fake::TempDir dir;
};

TEST_F(ElementPatch, PatchesTheStoredElementsAndKeepsTheRestAsStored) {
  struct Case {
    const char* name;
    const char* changed;  // the page's record with only its changed elements
    // The ids of the page's elements afterwards, in order, kept and changed alike. A stored
    // element whose id is not listed is removed.
    Ids order;
    const char* expected;  // the whole record afterwards, or "" when the change is refused
  };
  const Case cases[] = {
      {"a changed element takes its place; the page's other fields come from the change",
       R"({"id":"p","title":"New","elements":[{"id":"b","v":2}],"appState":{},"nextAutoNumber":2})",
       {"a", "b", "cd"},
       R"({"id":"p","title":"New","elements":[{"id":"a","v":1},{"id":"b","v":2},)"
       R"({"id":"c\u0064","v":1}],"appState":{},"nextAutoNumber":2})"},
      {"added, removed and moved elements",
       R"({"id":"p","elements":[ {"id":"n","v":1} ],"appState":{}})",
       {"cd", "n", "b"},
       R"({"id":"p","elements":[{"id":"c\u0064","v":1},{"id":"n","v":1},)"
       R"({"v":1,"id":"b","t":"]}\"{["}],"appState":{}})"},
      {"nothing left",
       R"({"id":"p","elements":[],"appState":{"zoom":2}})",
       {},
       R"({"id":"p","elements":[],"appState":{"zoom":2}})"},
      {"an element that is not stored",
       R"({"id":"p","elements":[],"appState":{}})",
       {"a", "gone"},
       ""},
      {"an element listed twice", R"({"id":"p","elements":[],"appState":{}})", {"a", "a"}, ""},
      {"a changed element left out of the order",
       R"({"id":"p","elements":[{"id":"n"}],"appState":{}})",
       {"a"},
       ""},
      {"a changed element without an id",
       R"({"id":"p","elements":[{"v":1}],"appState":{}})",
       {"a"},
       ""},
      {"an element given twice",
       R"({"id":"p","elements":[{"id":"a"},{"id":"a"}],"appState":{}})",
       {"a"},
       ""},
      {"a change that is not JSON", R"({"id":"p","elements":[{"id":"a"})", {"a"}, ""},
  };
  WorkspaceStore store(database());
  // As a whole save writes it back: the elements joined without the spacing between them.
  const std::string stored =
      R"({"id":"p","title":"Old","elements":[{"id":"a","v":1},{"v":1,"id":"b","t":"]}\"{["},)"
      R"({"id":"c\u0064","v":1}],"appState":{"elements":[{"id":"x"}]},"nextAutoNumber":1})";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the same page back before each case, since the store is shared and an earlier case may
    // have changed it.
    ASSERT_STORED(store.save_page("c", kStored));
    ASSERT_EQ(store.load_page("p").value(), stored);
    const auto patched = store.patch_page("c", c.changed, c.order);
    if (std::string(c.expected).empty()) {
      EXPECT_FALSE(patched);
      // A refusal has to be complete: neither the elements nor the page's other fields may have
      // changed.
      EXPECT_EQ(store.load_page("p").value(), stored);
      continue;
    }
    ASSERT_TRUE(patched) << patched.error();
    EXPECT_EQ(store.load_page("p").value(), c.expected);
  }
}

TEST_F(ElementPatch, AStoredRecordThatCannotBeReadIsNotPatched) {
  WorkspaceStore store(database());
  ASSERT_STORED(store.save_page("c", kStored));
  // The comma before the closing bracket makes this invalid JSON.
  const std::string broken = R"({"id":"p","elements":[{"id":"a"}, ]})";
  {
    auto db = Connection::open(database().string(), SQLITE_OPEN_READWRITE).value();
    // Goes past the store, which is given whole records elsewhere in this test. No WHERE is needed
    // with a single page saved, and the text has no single quote that would end the SQL string.
    ASSERT_TRUE(db.exec("UPDATE pages SET record = '" + broken + "'"));
  }
  const auto patched = store.patch_page("c", R"({"id":"p","elements":[],"appState":{}})", {});
  ASSERT_FALSE(patched);
  EXPECT_NE(patched.error().find("not valid JSON"), std::string::npos) << patched.error();
  auto db = Connection::open(database().string(), SQLITE_OPEN_READONLY).value();
  // Read straight from the table, so the check does not depend on the store being able to load a
  // broken record.
  EXPECT_EQ(db.query_text("SELECT record FROM pages").value(), broken);
  // The store goes on working: a whole save replaces it.
  ASSERT_STORED(store.save_page("c", kStored));
}

}  // namespace
}  // namespace inkveil::testing
