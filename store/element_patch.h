// Applies an element-level change to a stored page record's JSON text without building a tree of
// the page: unchanged elements are copied over as the text they were stored as.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/shell.h"

namespace inkveil::store {

// One element of a record's `elements` list: its `id` ("" when it has no string id) and its text.
struct ElementText {
  std::string id;
  std::string_view text;
};

// Where a record's top-level `elements` array lies in its text ([first, last] bracket
// positions) and its elements in order.
struct RecordElements {
  std::size_t open = 0;
  std::size_t close = 0;
  std::vector<ElementText> elements;
};

// Reads a page record's text far enough to find its elements; fails on malformed JSON.
platform::Result<RecordElements> find_elements(std::string_view record);

// `changed` is the page's record with, as its elements, only the elements added or changed since
// `stored` was written; `order` is every element id of the page, in order. Answers the whole new
// record, the other elements copied from `stored`. Fails when `stored` lacks one of them (the
// change was made against another version of the page).
platform::Result<std::string> apply_element_change(std::string_view stored,
                                                   std::string_view changed,
                                                   const std::vector<std::string>& order);

}  // namespace inkveil::store
