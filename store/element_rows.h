// A page's elements as rows of their own, one per element, so that a save writes the elements
// that changed and not the page. The page row keeps the rest of the record, its elements list
// left empty; reading a page puts the element rows back into that list in order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell.h"
#include "store/element_patch.h"
#include "store/sqlite.h"

namespace inkveil::store {

// The space left between the positions of elements written in a row: elements put between two
// others take positions inside it, and only once a gap is used up are neighbours renumbered.
inline constexpr std::int64_t kPositionGap = std::int64_t{1} << 20;

// A record's text with its elements list emptied, and its elements (views into the record).
struct SplitRecord {
  std::string rest;
  std::vector<ElementText> elements;
};
// Fails, like find_elements, on text that is not an object with an elements list.
platform::Result<SplitRecord> split_record(std::string_view record);

// For a page's elements in their new order, each one's stored position (nullopt: a new one):
// answers positions that increase strictly along the order, keeping as many stored positions as
// possible (the longest run already in order), so that a move or an insert renumbers few rows.
std::vector<std::int64_t> place_elements(std::span<const std::optional<std::int64_t>> stored);

// Makes the page's element rows exactly `elements`, in order. A given element replaces the first
// stored one of its id not taken yet; rows are written only where the text or the place
// changed, and stored elements not given are deleted. Fails with SQLITE_CONSTRAINT when an
// element to keep as it is is not stored.
SqlStatus write_elements(Connection& db, std::string_view page_id,
                         std::span<const ElementWrite> elements);

// A whole record's elements as writes of their text.
std::vector<ElementWrite> whole_elements(const SplitRecord& record);

// The page's record text: its row with its element rows put back in order, or nullopt when no
// such page is stored. A row that is not valid JSON fails with SQLITE_CORRUPT.
SqlResult<std::optional<std::string>> read_record(Connection& db, std::string_view page_id);

// Moves the elements of every stored record into rows (the step to schema version 3): records
// that are not valid JSON, or have no elements list, are left as they are.
SqlStatus move_elements_into_rows(Connection& db);

}  // namespace inkveil::store
