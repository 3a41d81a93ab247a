/*
 * Finds the elements of a page record by scanning its text once for the array and once for the
 * items in it, handing out views instead of copies. Scanner moves over values, for_each_member
 * walks an object with it, and find_elements and element_id are built on the two. The scan checks
 * brackets, strings and separators only as far as it needs them, so success does not prove the
 * text valid JSON. element_change works apart from the scanner and merges changed elements into a
 * page order.
 */
#include "store/element_patch.h"

#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

namespace inkveil::store {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A forward-only reader over JSON text that skips values without decoding them.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::size_t pos = 0;

  void skip_space() {
    while (pos < text_.size() && is_space(text_[pos])) ++pos;
  }
  // The end of the text reads as NUL, a character no caller asks take() for, so running out of
  // text fails like any mismatch.
  [[nodiscard]] char peek() const { return pos < text_.size() ? text_[pos] : '\0'; }
  bool take(char c) {
    skip_space();
    if (peek() != c) return false;
    ++pos;
    return true;
  }
  // Past a string starting at pos; false when it does not end.
  bool skip_string() {
    if (peek() != '"') return false;
    for (++pos; pos < text_.size(); ++pos) {
      if (text_[pos] == '\\') {
        // Steps over the escaped character, so that the quote in \" does not end the string.
        ++pos;
      } else if (text_[pos] == '"') {
        ++pos;
        return true;
      }
    }
    return false;
  }
  // Past one value; false when the text ends first or a bracket does not match.
  bool skip_value() {
    skip_space();
    const char first = peek();
    if (first == '"') return skip_string();
    if (first != '{' && first != '[') {
      // A number, true, false or null runs up to the next delimiter and is not checked further. An
      // empty run means the value is missing, as in "[,]".
      const std::size_t start = pos;
      while (pos < text_.size() && !is_space(text_[pos]) && text_[pos] != ',' &&
             text_[pos] != ']' && text_[pos] != '}') {
        ++pos;
      }
      return pos > start;
    }
    // The brackets still open, innermost last. Keeping them here instead of recursing means deep
    // nesting costs one byte a level and no call stack.
    std::string open;
    while (pos < text_.size()) {
      const char c = text_[pos];
      // Strings are skipped whole, so brackets inside them do not count.
      if (c == '"') {
        if (!skip_string()) return false;
        continue;
      }
      if (c == '{' || c == '[') open.push_back(c);
      if (c == '}' || c == ']') {
        if (open.empty() || open.back() != (c == '}' ? '{' : '[')) return false;
        open.pop_back();
        if (open.empty()) {
          ++pos;
          return true;
        }
      }
      ++pos;
    }
    return false;
  }
  [[nodiscard]] std::string_view slice(std::size_t from) const {
    return text_.substr(from, pos - from);
  }

 private:
  std::string_view text_;
};

// A JSON string token's value; nullopt when it is none.
std::optional<std::string> string_value(std::string_view token) {
  if (token.size() < 2 || token.front() != '"') return std::nullopt;
  // Plain text needs no decoding; anything escaped goes through the parser.
  if (token.find('\\') == std::string_view::npos) {
    return std::string(token.substr(1, token.size() - 2));
  }
  // Parses without exceptions: a bad escape gives a discarded value, which is not a string and so
  // ends as nullopt.
  const auto value = nlohmann::json::parse(token, nullptr, false);
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

// Calls each(key, value text) for the members of the object at the scanner's position.
template <class Each>
bool for_each_member(Scanner& scan, Each each) {
  // Members are handed over as they are read, so each() may already have run for some when a later
  // fault makes this false.
  if (!scan.take('{')) return false;
  if (scan.take('}')) return true;
  // A comma must be followed by another key, so a trailing comma fails.
  do {
    scan.skip_space();
    const std::size_t key_start = scan.pos;
    if (!scan.skip_string()) return false;
    const auto key = string_value(scan.slice(key_start));
    if (!key || !scan.take(':')) return false;
    scan.skip_space();
    const std::size_t value_start = scan.pos;
    if (!scan.skip_value()) return false;
    each(*key, value_start, scan.slice(value_start));
  } while (scan.take(','));
  return scan.take('}');
}

std::string element_id(std::string_view element) {
  if (element.empty() || element.front() != '{') return {};
  Scanner scan(element);
  std::string id;
  // The result is not looked at: an id read before a malformed part still stands.
  for_each_member(scan, [&](const std::string& key, std::size_t, std::string_view value) {
    // A repeated key counts as its last value, as in a parsed object.
    if (key == "id") id = string_value(value).value_or("");
  });
  return id;
}

std::unexpected<std::string> mismatch(const std::string& why) {
  return platform::fail("the change does not fit the stored page: " + why);
}

}  // namespace

platform::Result<RecordElements> find_elements(std::string_view record) {
  Scanner scan(record);
  RecordElements found;
  bool has_elements = false;
  std::string_view elements;
  const bool object =
      for_each_member(scan, [&](const std::string& key, std::size_t start, std::string_view value) {
        if (key != "elements") return;
        // Set anew for each "elements" key, so the last one decides, even when it is not an array
        // and an earlier one was.
        has_elements = !value.empty() && value.front() == '[';
        found.open = start;
        elements = value;
      });
  scan.skip_space();
  // Only space may follow the object.
  if (!object || scan.pos != record.size()) return platform::fail("the page is not valid JSON");
  if (!has_elements) return platform::fail("the page has no elements list");
  // In {"elements":[]} the array opens at 12 and is 2 long, so it closes at 13.
  found.close = found.open + elements.size() - 1;
  Scanner items(elements);
  items.take('[');
  if (items.take(']')) return found;
  do {
    items.skip_space();
    const std::size_t start = items.pos;
    if (!items.skip_value()) return platform::fail("the page is not valid JSON");
    // Positions in items count from the array's bracket, so open is added to get back to the
    // record. The views stay valid only as long as the record's text.
    const auto text = record.substr(found.open + start, items.pos - start);
    found.elements.push_back({element_id(text), text});
  } while (items.take(','));
  if (!items.take(']')) return platform::fail("the page is not valid JSON");
  return found;
}

platform::Result<std::vector<ElementWrite>> element_change(std::span<const ElementText> changed,
                                                           const std::vector<std::string>& order) {
  std::unordered_map<std::string_view, std::string_view> fresh;
  for (const auto& element : changed) {
    if (element.id.empty()) return mismatch("a changed element has no id");
    if (!fresh.emplace(element.id, element.text).second) {
      return mismatch("element " + element.id + " is given twice");
    }
  }
  std::vector<ElementWrite> writes;
  writes.reserve(order.size());
  std::unordered_set<std::string_view> placed;
  std::size_t placed_fresh = 0;
  for (const auto& id : order) {
    if (!placed.insert(id).second) return mismatch("element " + id + " is listed twice");
    if (const auto found = fresh.find(id); found != fresh.end()) {
      writes.push_back({id, found->second});
      ++placed_fresh;
    } else {
      // Whether such an element is really stored is not known here; write_elements finds out.
      writes.push_back({id, std::nullopt});
    }
  }
  // Ids in the order are distinct by now, so equal counts mean that every changed element was
  // placed. Changed a and b with the order a, c places one of two and fails.
  if (placed_fresh != fresh.size()) return mismatch("a changed element is not in the order");
  return writes;
}

}  // namespace inkveil::store
