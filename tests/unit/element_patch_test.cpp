#include "store/element_patch.h"

#include <gtest/gtest.h>

namespace inkveil::testing {
namespace {

using store::apply_element_change;
using Ids = std::vector<std::string>;

// Elements are written oddly on purpose: kept ones must come back byte for byte.
const std::string kStored =
    R"({"id":"p","title":"Old","elements":[{"id":"a","v":1}, {"v":1,"id":"b","t":"]}\"{["},)"
    R"({"id":"c\u0064","v":1}],"appState":{"elements":[{"id":"x"}]},"nextAutoNumber":1})";

TEST(ElementPatch, PatchesTheStoredElementsAndKeepsTheRestAsStored) {
  struct Case {
    const char* name;
    const char* changed;  // the page's record with only its changed elements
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
  for (const auto& c : cases) {
    const auto record = apply_element_change(kStored, c.changed, c.order);
    if (std::string(c.expected).empty()) {
      EXPECT_FALSE(record) << c.name;
      continue;
    }
    ASSERT_TRUE(record) << c.name << ": " << record.error();
    EXPECT_EQ(*record, c.expected) << c.name;
  }
}

TEST(ElementPatch, AStoredRecordThatCannotBeReadIsNotPatched) {
  const std::string changed = R"({"id":"p","elements":[],"appState":{}})";
  for (const char* stored : {R"({"id":"p","elements":[{"id":"a"}, ]})", R"({"id":"p"})",
                             R"({"id":"p","elements":[]} trailing)", R"([])", ""}) {
    EXPECT_FALSE(apply_element_change(stored, changed, {})) << stored;
  }
}

}  // namespace
}  // namespace inkveil::testing
