/*
 * Checks that a page record has the parts the store relies on and picks out its list fields,
 * either from a parsed value or straight from JSON text. For text, the parser calls PageTextCheck
 * once per event; the handler tracks its depth and the current top-level key and notes what it
 * finds. Its flags are judged only after the parse has ended, since keys may come in any order.
 */
#include "store/workspace_records.h"

namespace inkveil::store {

platform::Result<PageEntry> check_page_record(const Json& record) {
  if (!record.is_object()) return platform::fail("the page is not a JSON object");
  const auto id = record.find("id");
  // The order of the tests matters: the end iterator must not be dereferenced, and get_ref throws
  // on a value that is not a string.
  if (id == record.end() || !id->is_string() || id->get_ref<const std::string&>().empty()) {
    return platform::fail("the page has no id");
  }
  const auto elements = record.find("elements");
  if (elements == record.end() || !elements->is_array()) {
    return platform::fail("the page has no elements list");
  }
  const auto app_state = record.find("appState");
  if (app_state == record.end() || !app_state->is_object()) {
    return platform::fail("the page has no appState object");
  }
  // Optional fields of another type are passed over, not refused: a timestamp of "5" in quotes
  // leaves the default 0.
  PageEntry entry;
  entry.id = id->get<std::string>();
  if (const auto title = record.find("title"); title != record.end() && title->is_string()) {
    entry.title = title->get<std::string>();
  }
  if (const auto at = record.find("timestamp"); at != record.end() && at->is_number()) {
    entry.timestamp = *at;
  }
  if (const auto pinned = record.find("isPinned"); pinned != record.end() && pinned->is_boolean()) {
    entry.is_pinned = pinned->get<bool>();
  }
  return entry;
}

namespace {

// Follows the parse events of the record's top level only; everything deeper is just checked to
// be well-formed JSON.
class PageTextCheck {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  bool null() { return value(Kind::other); }
  bool boolean(bool flag) {
    if (at_top() && key_ == "isPinned") entry.is_pinned = flag;
    return value(Kind::other);
  }
  bool number_integer(number_integer_t n) { return number(Json(n)); }
  bool number_unsigned(number_unsigned_t n) { return number(Json(n)); }
  bool number_float(number_float_t n, const string_t&) { return number(Json(n)); }
  bool string(string_t& text) {
    // Stored before value() runs, because value() derives has_id from entry.id.
    if (at_top() && key_ == "id") entry.id = text;
    if (at_top() && key_ == "title") entry.title = text;
    return value(Kind::string);
  }
  bool binary(binary_t&) { return value(Kind::other); }
  bool start_object(std::size_t) {
    if (depth_ == 0) saw_object_ = true;
    // Reported before the depth grows, as the object is the value of a key one level up: for
    // {"appState":{}} the inner object is seen at depth 1 and counts; at depth 2 it would be
    // ignored.
    const bool ok = value(Kind::object);
    ++depth_;
    return ok;
  }
  bool end_object() {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) {
    const bool ok = value(Kind::array);
    ++depth_;
    return ok;
  }
  bool end_array() {
    --depth_;
    return true;
  }
  bool key(string_t& name) {
    // Keys of nested objects are skipped, so an element's own "id" cannot pass for the page's.
    if (depth_ == 1) key_ = name;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

  PageEntry entry;
  bool has_id = false, has_elements = false, has_app_state = false, saw_object_ = false;

 private:
  enum class Kind { object, array, string, other };
  [[nodiscard]] bool at_top() const { return depth_ == 1; }
  // All three number events end here as Json, which keeps 5 an integer and 5.5 a float.
  bool number(Json n) {
    if (at_top() && key_ == "timestamp") entry.timestamp = std::move(n);
    return value(Kind::other);
  }
  bool value(Kind kind) {
    if (!at_top()) return true;
    // A repeated key counts as its last value, as in a parsed object.
    if (key_ == "id" && kind != Kind::string) entry.id.clear();
    if (key_ == "id") has_id = !entry.id.empty();
    // Assigned on each occurrence, not only set: "elements":[] followed by "elements":null ends as
    // false.
    if (key_ == "elements") has_elements = kind == Kind::array;
    if (key_ == "appState") has_app_state = kind == Kind::object;
    return true;
  }

  int depth_ = 0;
  std::string key_;
};

}  // namespace

platform::Result<PageEntry> check_page_text(std::string_view text) {
  PageTextCheck check;
  // The last argument makes the parse strict: text left over after the record is an error too.
  if (!Json::sax_parse(text, &check, Json::input_format_t::json, true)) {
    return platform::fail("the page is not valid JSON");
  }
  if (!check.saw_object_) return platform::fail("the page is not a JSON object");
  if (!check.has_id) return platform::fail("the page has no id");
  if (!check.has_elements) return platform::fail("the page has no elements list");
  if (!check.has_app_state) return platform::fail("the page has no appState object");
  return std::move(check.entry);
}

}  // namespace inkveil::store
