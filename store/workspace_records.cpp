#include "store/workspace_records.h"

namespace inkveil::store {

platform::Result<PageEntry> check_page_record(const Json& record) {
  if (!record.is_object()) return platform::fail("the page is not a JSON object");
  const auto id = record.find("id");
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

}  // namespace inkveil::store
