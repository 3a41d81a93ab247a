#include "store/element_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <tuple>

#include "store/workspace_store.h"
#include "tests/fake/fake_desktop.h"
#include "tests/unit/store_support.h"

namespace inkveil::testing {
namespace {

namespace fs = std::filesystem;
using store::Connection;
using store::kPositionGap;
using store::place_elements;
using store::WorkspaceStore;
using Positions = std::vector<std::optional<std::int64_t>>;

// How many of the stored positions placing keeps; the result must increase strictly.
std::size_t kept_after_placing(const Positions& stored) {
  const auto placed = place_elements(stored);
  EXPECT_EQ(placed.size(), stored.size());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (i > 0) {
      EXPECT_LT(placed[i - 1], placed[i]) << "at " << i;
    }
    if (stored[i] == placed[i]) ++kept;
  }
  return kept;
}

TEST(PlaceElements, KeepsTheLongestRunInOrderAndPlacesTheRestBetween) {
  constexpr std::int64_t g = kPositionGap;
  const std::nullopt_t added = std::nullopt;
  const std::pair<Positions, std::size_t> cases[] = {
      {{added, added, added}, 0},
      {{g, 2 * g, 3 * g, added}, 3},         // a stroke drawn on top
      {{added, g, 2 * g}, 2},                // one sent to the back
      {{g, added, added, 2 * g}, 2},         // two put between neighbours
      {{3 * g, g, 2 * g}, 2},                // the top one brought to the back
      {{3 * g, 2 * g, g}, 1},                // reversed
      {{g, g + 1, added, g + 2, 5 * g}, 2},  // no room left: neighbours move too
      {{-g, 7, 7, 9 * g}, 3},                // the same position twice keeps one
      {{std::int64_t{1} << 61, added}, 0},   // the end of the range: all renumbered
  };
  for (const auto& [stored, kept] : cases) {
    EXPECT_EQ(kept_after_placing(stored), kept) << ::testing::PrintToString(stored);
  }
}

TEST(PlaceElements, ElementsPutInTheSameSpotOverAndOverRenumberFewNeighbours) {
  // A page of 500 whose second place takes a new element 300 times (each moves the others up):
  // the gap there runs out again and again, and each time only a stretch around it is
  // renumbered.
  Positions stored;
  for (int i = 0; i < 500; ++i) stored.push_back(kPositionGap * (i + 1));
  std::size_t renumbered = 0;
  for (int round = 0; round < 300; ++round) {
    stored.insert(stored.begin() + 1, std::nullopt);
    const auto kept = kept_after_placing(stored);
    ASSERT_GE(kept + 60, stored.size() - 1) << "round " << round;
    renumbered += stored.size() - 1 - kept;
    const auto placed = place_elements(stored);
    stored.assign(placed.begin(), placed.end());
  }
  EXPECT_LT(renumbered, 2000U);
}

class ElementRowsTest : public ::testing::Test {
 protected:
  fs::path database() const { return dir.path() / store::kDatabaseName; }

  // Each element row: id -> (rowid, position, text).
  std::map<std::string, std::tuple<std::int64_t, std::int64_t, std::string>> rows() const {
    auto db = Connection::open(database().string(), SQLITE_OPEN_READONLY).value();
    auto statement =
        db.prepare("SELECT id, rowid, position, element FROM elements WHERE page_id = 'p'").value();
    std::map<std::string, std::tuple<std::int64_t, std::int64_t, std::string>> found;
    while (statement.step().value()) {
      found[std::string(statement.column_text(0))] = {statement.column_int64(1),
                                                      statement.column_int64(2),
                                                      std::string(statement.column_text(3))};
    }
    return found;
  }

  fake::TempDir dir;
};

Json with_version(const std::string& id, int version) {
  Json element = stroke(id);
  element["version"] = version;
  return element;
}

std::vector<std::string> ids_of(const Json& record) {
  std::vector<std::string> ids;
  for (const auto& element : record["elements"]) ids.push_back(element["id"].get<std::string>());
  return ids;
}

// Every way a save changes a page, sent both as a patch and whole: the page reads back in the
// new order, and only the rows of elements that changed or had to move are written.
TEST_F(ElementRowsTest, SavesWriteOnlyTheRowsThatChangedAndThePageReadsBackInOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> order;  // afterwards; "+x" is new, "*x" changed
    std::size_t rows_written;        // rows inserted, changed or moved
  };
  const Case cases[] = {
      {"a stroke drawn on top", {"a", "b", "c", "d", "e", "+n"}, 1},
      {"a stroke changed", {"a", "b", "*c", "d", "e"}, 1},
      {"a stroke erased", {"a", "b", "d", "e"}, 0},
      {"the top one sent to the back", {"e", "a", "b", "c", "d"}, 1},
      {"one brought forward a step", {"a", "c", "b", "d", "e"}, 1},
      {"reversed", {"e", "d", "c", "b", "a"}, 4},
      {"new ones between, one erased, one changed", {"a", "+n", "+m", "*b", "c", "e"}, 3},
      {"everything erased", {}, 0},
  };
  for (const bool whole : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (whole ? ", saved whole" : ", as a patch"));
      WorkspaceStore store(database());
      Json elements = Json::array();
      for (const char* id : {"a", "b", "c", "d", "e"}) elements.push_back(with_version(id, 1));
      ASSERT_STORED(store.save_page("chat", page_record("p", "T", elements).dump()));
      const auto before = rows();

      Json all = Json::array();
      Json changed = Json::array();
      std::vector<std::string> order;
      for (const auto& name : c.order) {
        const bool fresh = name[0] == '+' || name[0] == '*';
        const std::string id = fresh ? name.substr(1) : name;
        const Json element = with_version(id, fresh ? 2 : 1);
        all.push_back(element);
        if (fresh) changed.push_back(element);
        order.push_back(id);
      }
      if (whole) {
        ASSERT_STORED(store.save_page("chat", page_record("p", "T", all).dump()));
      } else {
        ASSERT_STORED(store.patch_page("chat", page_record("p", "T", changed).dump(), order));
      }
      EXPECT_EQ(Json::parse(WorkspaceStore(database()).load_page("p").value()),
                page_record("p", "T", all));
      const auto after = rows();
      std::size_t written = 0;
      for (const auto& [id, row] : after) {
        const auto old = before.find(id);
        if (old == before.end() || old->second != row) ++written;
      }
      EXPECT_EQ(written, c.rows_written);
      EXPECT_EQ(after.size(), c.order.size());
      // Deleting the page, or its chat, takes its rows along.
      ASSERT_STORED(whole ? store.delete_chat("chat") : store.delete_page("p"));
      EXPECT_TRUE(rows().empty());
    }
  }
}

// Elements the page cannot tell apart (no id, or one id twice) are kept as given by a whole save.
TEST_F(ElementRowsTest, ElementsWithoutAnIdOrWithTheSameIdAreKeptAsGiven) {
  WorkspaceStore store(database());
  const Json elements = {stroke("a"), Json{{"type", "line"}}, 42, stroke("a"), stroke("b")};
  ASSERT_STORED(store.save_page("chat", page_record("p", "T", elements).dump()));
  EXPECT_EQ(Json::parse(store.load_page("p").value()), page_record("p", "T", elements));
  const Json fewer = {Json{{"type", "line"}}, stroke("a"), 42};
  ASSERT_STORED(store.save_page("chat", page_record("p", "T", fewer).dump()));
  EXPECT_EQ(Json::parse(store.load_page("p").value()), page_record("p", "T", fewer));
  // A patch keeps the first of an id and drops what it cannot name, as the page then holds.
  ASSERT_STORED(store.save_page("chat", page_record("p", "T", elements).dump()));
  ASSERT_STORED(store.patch_page("chat", page_record("p", "T").dump(), {"b", "a"}));
  EXPECT_EQ(ids_of(Json::parse(store.load_page("p").value())),
            (std::vector<std::string>{"b", "a"}));
}

// A stroke on a large page writes about the stroke, and a long session keeps the log small: both
// structural (what is written), so asserted as orders of magnitude, not timings.
TEST_F(ElementRowsTest, AStrokeOnALargePageWritesAboutTheStrokeAndTheLogStaysSmall) {
  Json elements = Json::array();
  std::vector<std::string> order;
  std::size_t size = 0;
  while (size < 5'000'000) {
    Json element = stroke("s" + std::to_string(order.size()));
    for (int i = 0; i < 170; ++i) element["points"].push_back({i * 1.25, i % 83 * 0.5});
    size += element.dump().size();
    order.push_back(element["id"]);
    elements.push_back(std::move(element));
  }
  WorkspaceStore store(database());
  ASSERT_STORED(store.save_page("chat", page_record("p", "Big", elements).dump()));
  const fs::path log = database().string() + "-wal";
  const auto empty_log = [&] {
    auto db = Connection::open(database().string(), SQLITE_OPEN_READWRITE).value();
    ASSERT_TRUE(db.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
    ASSERT_EQ(fs::file_size(log), 0U);
  };
  const auto add_stroke = [&](const std::string& id) {
    order.push_back(id);
    ASSERT_STORED(store.patch_page("chat", page_record("p", "Big", {stroke(id)}).dump(), order));
  };
  empty_log();
  add_stroke("one");
  EXPECT_LT(fs::file_size(log), 100'000U);
  // Erasing one and moving one to the top are as small.
  order.erase(order.begin() + 7);
  std::rotate(order.begin() + 3, order.begin() + 4, order.end());
  empty_log();
  ASSERT_STORED(store.patch_page("chat", page_record("p", "Big").dump(), order));
  EXPECT_LT(fs::file_size(log), 100'000U);

  // Ten minutes with a stroke every 10 s are 60 saves; more, so that a log never checkpointed
  // would be well past the bound.
  std::uintmax_t largest = 0;
  for (int n = 0; n < 90; ++n) {
    add_stroke("session" + std::to_string(n));
    largest = std::max(largest, fs::file_size(log));
  }
  EXPECT_LT(largest, 1'000'000U);
  EXPECT_EQ(ids_of(Json::parse(WorkspaceStore(database()).load_page("p").value())), order);
}

}  // namespace
}  // namespace inkveil::testing
