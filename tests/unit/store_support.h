// Shared pieces of the workspace store tests: records as the page builds them, and children
// that die mid-write or run without root's power over folder permissions.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "store/workspace_records.h"

// A store call that must succeed; on failure the store's reason is shown.
#define ASSERT_STORED(call)                                               \
  do {                                                                    \
    const auto stored_ = (call);                                          \
    ASSERT_TRUE(stored_.has_value()) << #call << ": " << stored_.error(); \
  } while (false)

namespace inkveil::testing {

using store::Json;

// A Page record as the page serialises it.
Json page_record(const std::string& id, const std::string& title, Json elements = Json::array());

// A freehand element, or an image element showing file_id.
Json stroke(const std::string& id);
Json image(const std::string& id, const std::string& file_id);

// Runs body in a forked child and answers what it reported ("" when it passed, or a note that
// it died). unprivileged: as root, the child first becomes nobody, so that folder permissions
// bind it.
std::string in_child(const std::function<std::string()>& body, bool unprivileged = false);

// Runs body on a thread of its own and answers whether it returned within `deadline`. When it
// has not, release is called (again every 100 ms) until it does, so that a body stuck in the
// file system fails its test instead of hanging the run.
bool returns_within(std::chrono::milliseconds deadline, const std::function<void()>& body,
                    const std::function<void()>& release);

// Connections opened from now on in this process watch their commits; after
// die_at_next_commit(), the next commit ends the process with its transaction still open.
void trap_commits();
void die_at_next_commit();

}  // namespace inkveil::testing
