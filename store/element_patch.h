// Reads a page record's elements out of its JSON text without building a tree of the page, and
// checks an element-level change of a page.
#pragma once

#include <optional>
#include <span>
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

// One element of a page as a save gives it: its id ("" when it has none) and its text, or
// nullopt for the stored element of that id, as it is.
struct ElementWrite {
  std::string_view id;
  std::optional<std::string_view> text;
};

// `changed` are the elements added or changed since the page was stored, `order` every element
// id of the page, in order: answers the page's elements, the changed ones with their text (views
// into `changed` and `order`). Fails when the change does not hang together: a changed element
// without an id, given twice or left out of the order, or an id listed twice.
platform::Result<std::vector<ElementWrite>> element_change(std::span<const ElementText> changed,
                                                           const std::vector<std::string>& order);

}  // namespace inkveil::store
