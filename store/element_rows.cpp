/*
 * Stores a page's elements as rows of their own beside a record whose elements list is left empty,
 * and joins the two again on reading. split_record takes a record apart; write_elements matches
 * the given elements to the stored rows by id, asks place_elements for positions, and then
 * deletes, inserts and updates only where something differs. Order lives in the position column
 * alone, with gaps left so that an insert or a move seldom touches the neighbours. read_record
 * puts the text back together in that order, and move_elements_into_rows converts records that
 * still hold their elements.
 */
#include "store/element_rows.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <unordered_map>

namespace inkveil::store {
namespace {

// Positions stay well inside int64, so that the distance between any two never overflows.
constexpr std::int64_t kPositionLimit = std::int64_t{1} << 61;
// A renumbered stretch leaves at least this much room between neighbours.
constexpr std::int64_t kRenumberedGap = kPositionGap / 64;

// Indexes of the longest strictly increasing run of the stored positions, in order.
std::vector<bool> longest_ordered_run(std::span<const std::optional<std::int64_t>> stored) {
  // An entry of n in before means that no item comes earlier in the run.
  const std::size_t n = stored.size();
  std::vector<std::size_t> tails;  // tails[k]: the item ending the best run of length k + 1
  std::vector<std::size_t> before(n, n);
  for (std::size_t i = 0; i < n; ++i) {
    // A new element has no position yet and cannot be part of the run.
    if (!stored[i]) continue;
    // The positions behind tails rise strictly, which the binary search needs. Taking the lower
    // bound makes an equal position replace an item instead of extending the run, so two kept
    // elements never share a position. For 10, 30, 20, 40 the 20 replaces the 30, and the items
    // with 10, 20 and 40 are kept.
    const auto at = std::ranges::lower_bound(tails, *stored[i], {},
                                             [&](std::size_t item) { return *stored[item]; });
    const auto length = static_cast<std::size_t>(at - tails.begin());
    if (length > 0) before[i] = tails[length - 1];
    if (at == tails.end()) {
      tails.push_back(i);
    } else {
      *at = i;
    }
  }
  std::vector<bool> kept(n, false);
  // Follows the links back from the end of the longest run; n ends the walk, at once when nothing
  // is stored.
  for (std::size_t i = tails.empty() ? n : tails.back(); i != n; i = before[i]) kept[i] = true;
  return kept;
}

std::vector<std::int64_t> renumber_all(std::size_t n) {
  std::vector<std::int64_t> positions(n);
  for (std::size_t i = 0; i < n; ++i)
    positions[i] = kPositionGap * static_cast<std::int64_t>(i + 1);
  return positions;
}

}  // namespace

// Answers one position for each element, strictly rising in the given order. Elements on the
// longest ordered run keep theirs where there is room, so moving one element among many rewrites
// about one row.
std::vector<std::int64_t> place_elements(std::span<const std::optional<std::int64_t>> stored) {
  const std::size_t n = stored.size();
  if (std::ranges::any_of(stored,
                          [](const auto& p) { return p && std::abs(*p) > kPositionLimit; })) {
    return renumber_all(n);
  }
  auto kept = longest_ordered_run(stored);
  // Each stretch of elements to place lies between two kept ones (or an end). One with too little
  // room takes in its kept neighbours, one at a time, until it has enough; after the first such
  // widening every stretch must leave a fair gap, so that the next insert there fits again.
  std::int64_t needed = 1;
  bool alternate = false;
  while (true) {
    bool widened = false;
    for (std::size_t start = 0; start < n && !widened;) {
      if (kept[start]) {
        ++start;
        continue;
      }
      std::size_t end = start;
      while (end < n && !kept[end]) ++end;
      // A stretch at either end of the page has open space beside it and is never too tight.
      if (start > 0 && end < n) {
        const std::int64_t low = *stored[start - 1];
        const std::int64_t high = *stored[end];
        const auto count = static_cast<std::int64_t>(end - start);
        // The quotient is the step between neighbours. Three elements between 10 and 14 get 4 / 4
        // = 1 and fit as 11, 12, 13; four get 4 / 5 = 0 and do not.
        if ((high - low) / (count + 1) < needed) {
          alternate = !alternate;
          // The lower neighbour gives way first, then the sides take turns. Each widening clears
          // one kept flag and the scan starts over, so the loop ends at the latest when no stretch
          // has kept elements on both sides.
          kept[alternate ? start - 1 : end] = false;
          needed = kRenumberedGap;
          widened = true;
        }
      }
      start = end;
    }
    if (!widened) break;
  }

  std::vector<std::int64_t> positions(n);
  for (std::size_t start = 0; start < n;) {
    if (kept[start]) {
      positions[start] = *stored[start];
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < n && !kept[end]) ++end;
    const auto count = static_cast<std::int64_t>(end - start);
    for (std::size_t i = start; i < end; ++i) {
      const auto k = static_cast<std::int64_t>(i - start);
      if (start > 0 && end < n) {
        const std::int64_t low = *stored[start - 1];
        // Dividing before multiplying keeps the product within the distance. Three elements
        // between 100 and 200 get a step of 25: 125, 150, 175.
        positions[i] = low + (*stored[end] - low) / (count + 1) * (k + 1);
      } else if (start > 0) {
        positions[i] = *stored[start - 1] + kPositionGap * (k + 1);
      } else if (end < n) {
        // Counts back from the first kept element, so the last one placed lies one gap before it.
        positions[i] = *stored[end] - kPositionGap * (count - k);
      } else {
        positions[i] = kPositionGap * (k + 1);
      }
    }
    start = end;
  }
  // Positions rise, so the two ends bound all the others. Repeated inserts at one end can push
  // past the limit, and then the whole page is numbered afresh.
  if (n > 0 && (std::abs(positions.front()) > kPositionLimit ||
                std::abs(positions.back()) > kPositionLimit)) {
    return renumber_all(n);
  }
  return positions;
}

// The elements are views into the given text, which must outlive the answer.
platform::Result<SplitRecord> split_record(std::string_view record) {
  auto found = find_elements(record);
  if (!found) return std::unexpected(found.error());
  SplitRecord split;
  // The array's close - open + 1 characters go and the two of "[]" come, which makes the + 1.
  split.rest.reserve(record.size() - (found->close - found->open) + 1);
  split.rest.append(record.substr(0, found->open)).append("[]");
  split.rest.append(record.substr(found->close + 1));
  split.elements = std::move(found->elements);
  return split;
}

// The ids are views into the given SplitRecord, so it must outlive the answer.
std::vector<ElementWrite> whole_elements(const SplitRecord& record) {
  std::vector<ElementWrite> writes;
  writes.reserve(record.elements.size());
  for (const auto& element : record.elements) writes.push_back({element.id, element.text});
  return writes;
}

namespace {

struct StoredRow {
  std::int64_t rowid = 0;
  std::string id;
  std::int64_t position = 0;
};

// INDEXED BY makes prepare fail when that index is missing, instead of quietly reading the table.
// The rowid settles the order of equal positions, as it does in read_record.
SqlResult<std::vector<StoredRow>> stored_rows(Connection& db, std::string_view page_id) {
  // Read from the index alone: the element texts are not touched.
  auto statement = db.prepare(
      "SELECT rowid, id, position FROM elements INDEXED BY elements_in_order "
      "WHERE page_id = ? ORDER BY position, rowid");
  if (!statement) return std::unexpected(statement.error());
  statement->bind(1, page_id);
  std::vector<StoredRow> rows;
  while (true) {
    auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return rows;
    rows.push_back({statement->column_int64(0), std::string(statement->column_text(1)),
                    statement->column_int64(2)});
  }
}

}  // namespace

// Opens no transaction of its own: an SQL error midway returns with the earlier row changes
// already made, so undoing them is up to the caller.
SqlStatus write_elements(Connection& db, std::string_view page_id,
                         std::span<const ElementWrite> elements) {
  const auto rows = stored_rows(db, page_id);
  if (!rows) return std::unexpected(rows.error());
  // Rows of each id in order; each given element takes the first one left.
  std::unordered_map<std::string_view, std::vector<std::size_t>> by_id;
  // Filled from the last row to the first, so that back() is the earliest row left: rows 0 and 2
  // of one id are listed as 2, 0, and 0 is taken first. Elements without an id share the key ""
  // and pair up in the same way.
  for (std::size_t i = rows->size(); i-- > 0;) by_id[(*rows)[i].id].push_back(i);
  std::vector<std::optional<std::size_t>> match(elements.size());
  std::vector<std::optional<std::int64_t>> stored(elements.size());
  std::vector<bool> taken(rows->size(), false);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const auto same = by_id.find(elements[i].id);
    if (same != by_id.end() && !same->second.empty()) {
      match[i] = same->second.back();
      same->second.pop_back();
      taken[*match[i]] = true;
      stored[i] = (*rows)[*match[i]].position;
    } else if (!elements[i].text) {
      // Only an element with text can become a new row. This is found before the first write.
      return std::unexpected(
          SqlError{SQLITE_CONSTRAINT, "the change does not fit the stored page: element " +
                                          std::string(elements[i].id) + " is not stored"});
    }
  }
  const auto positions = place_elements(stored);

  auto remove = db.prepare("DELETE FROM elements WHERE rowid = ?");
  auto text_of = db.prepare("SELECT element FROM elements WHERE rowid = ?");
  // A null text makes COALESCE keep the stored one, so a mere move need not send the text again.
  auto update = db.prepare(
      "UPDATE elements SET position = ?1, element = COALESCE(?2, element) WHERE rowid = ?3");
  auto insert =
      db.prepare("INSERT INTO elements(page_id, position, id, element) VALUES(?, ?, ?, ?)");
  for (auto* statement : {&remove, &text_of, &update, &insert}) {
    if (!*statement) return std::unexpected(statement->error());
  }
  // Rows that no given element took have left the page.
  for (std::size_t i = 0; i < rows->size(); ++i) {
    if (taken[i]) continue;
    remove->reset();
    if (auto done = remove->bind(1, (*rows)[i].rowid).run(); !done) return done;
  }
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const auto& element = elements[i];
    if (!match[i]) {
      insert->reset();
      // The text is present here: an element with neither a row nor a text was refused above.
      insert->bind(1, page_id).bind(2, positions[i]).bind(3, element.id).bind(4, *element.text);
      if (auto done = insert->run(); !done) return done;
      continue;
    }
    const auto& row = (*rows)[*match[i]];
    bool new_text = false;
    if (element.text) {
      text_of->reset();
      auto found = text_of->bind(1, row.rowid).step();
      if (!found) return std::unexpected(found.error());
      // Comparing first spares the write: a page saved again unchanged, its positions distinct and
      // within the limit, updates no row.
      new_text = !*found || text_of->column_text(0) != *element.text;
    }
    if (!new_text && positions[i] == row.position) continue;
    update->reset();
    update->bind(1, positions[i]);
    if (new_text) {
      update->bind(2, *element.text);
    } else {
      update->bind_null(2);
    }
    if (auto done = update->bind(3, row.rowid).run(); !done) return done;
  }
  return {};
}

// Answers nullopt for an unknown page and an error for stored text that is not JSON. SQLite's
// json_valid does that check, as find_elements is too lenient for it.
SqlResult<std::optional<std::string>> read_record(Connection& db, std::string_view page_id) {
  auto page = db.prepare("SELECT record, json_valid(record) FROM pages WHERE id = ?");
  if (!page) return std::unexpected(page.error());
  page->bind(1, page_id);
  auto row = page->step();
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::nullopt;
  const auto not_json = [&] {
    return std::unexpected(SqlError{
        SQLITE_MISMATCH, "the stored page " + std::string(page_id) + " is not valid JSON"});
  };
  if (page->column_int64(1) == 0) return not_json();
  std::string rest(page->column_text(0));
  // A record the store could not split keeps its elements in the row itself.
  const auto found = find_elements(rest);
  if (!found) return rest;

  auto elements = db.prepare(
      "SELECT element, json_valid(element) FROM elements WHERE page_id = ? "
      "ORDER BY position, rowid");
  if (!elements) return std::unexpected(elements.error());
  elements->bind(1, page_id);
  std::string record;
  record.reserve(rest.size());
  // Copies up to the closing bracket but not the bracket itself; it follows with the rest of the
  // text once the elements are in.
  record.append(std::string_view(rest).substr(0, found->close));
  // Elements still in the record's own list come before the rows and need a comma after them.
  bool first = found->elements.empty();
  while (true) {
    auto next = elements->step();
    if (!next) return std::unexpected(next.error());
    if (!*next) break;
    if (elements->column_int64(1) == 0) return not_json();
    if (!first) record.push_back(',');
    first = false;
    record.append(elements->column_text(0));
  }
  record.append(std::string_view(rest).substr(found->close));
  return record;
}

// For records that still hold their elements. On a page already split, the empty list would match
// no row and write_elements would delete them all, so this must not run twice on a page.
SqlStatus move_elements_into_rows(Connection& db) {
  std::vector<std::string> ids;
  {
    // The ids are collected first, so that no query is walking through pages while its rows are
    // being rewritten.
    auto pages = db.prepare("SELECT id FROM pages WHERE json_valid(record)");
    if (!pages) return std::unexpected(pages.error());
    while (true) {
      auto row = pages->step();
      if (!row) return std::unexpected(row.error());
      if (!*row) break;
      ids.emplace_back(pages->column_text(0));
    }
  }
  auto read = db.prepare("SELECT record FROM pages WHERE id = ?");
  auto rest = db.prepare("UPDATE pages SET record = ? WHERE id = ?");
  if (!read) return std::unexpected(read.error());
  if (!rest) return std::unexpected(rest.error());
  for (const auto& id : ids) {
    read->reset();
    auto row = read->bind(1, std::string_view(id)).step();
    if (!row) return std::unexpected(row.error());
    // Copied: the statement's text goes when the row is rewritten.
    const std::string record(read->column_text(0));
    read->reset();
    const auto split = split_record(record);
    // A record that cannot be split stays whole, and read_record returns it as it is.
    if (!split) continue;
    if (auto done = write_elements(db, id, whole_elements(*split)); !done) return done;
    rest->reset();
    if (auto done =
            rest->bind(1, std::string_view(split->rest)).bind(2, std::string_view(id)).run();
        !done) {
      return done;
    }
  }
  return {};
}

}  // namespace inkveil::store
