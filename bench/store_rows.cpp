// The store's write volume and speed on a large page, driven straight through WorkspaceStore:
// a 5 MB page of about 2,000 freehand strokes saved whole, then one stroke added to it (ms, bytes
// passed to write(2), bytes appended to the log), the page read back as load_page answers it, and
// a session of 60 one-stroke saves (as a stroke every 10 s for 10 minutes makes them) with the
// log's size along the way. Build and run with bench/store_rows.sh.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/workspace_store.h"

namespace fs = std::filesystem;
using inkveil::store::Json;
using inkveil::store::WorkspaceStore;

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Bytes this process has handed to write(2) so far.
long long written() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "wchar:") return value;
  }
  return 0;
}

long long size_of(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : static_cast<long long>(size);
}

Json stroke(const std::string& id, int n) {
  Json points = Json::array();
  for (int i = 0; i < 175; ++i) {
    points.push_back(Json::array({i * 1.25 + n % 7, static_cast<int>(i * 37 % 83) * 0.5 - 20.25}));
  }
  return Json{{"id", id},
              {"type", "freedraw"},
              {"x", n},
              {"y", n},
              {"strokeColor", "#1e1e1e"},
              {"seed", n},
              {"version", 1},
              {"versionNonce", static_cast<long long>(n) * 7919},
              {"isDeleted", false},
              {"points", std::move(points)},
              {"pressures", Json::array()}};
}

Json page_with(const std::vector<Json>& elements) {
  Json page = Json::object();
  page["id"] = "big";
  page["title"] = "Bench";
  page["timestamp"] = 1700000000000;
  page["isPinned"] = false;
  page["elements"] = elements;
  page["appState"] = Json{{"viewBackgroundColor", "#ffffff"}, {"zoom", Json{{"value", 1}}}};
  page["nextAutoNumber"] = 1;
  return page;
}

// Truncates the log from a second connection, so that what a write appends is its whole size.
void empty_log(const fs::path& database) {
  sqlite3* db = nullptr;
  sqlite3_open(database.c_str(), &db);
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "store-rows";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path database = folder / "workspace.sqlite";
  const fs::path log = database.string() + "-wal";

  std::vector<Json> elements;
  std::size_t bytes = 0;
  while (bytes < 5 * 1024 * 1024) {
    elements.push_back(stroke("s" + std::to_string(elements.size()), static_cast<int>(bytes)));
    bytes += elements.back().dump().size() + 1;
  }
  const std::string whole = page_with(elements).dump();
  std::printf("page: %zu strokes, %.2f MB\n", elements.size(), whole.size() / 1e6);

  WorkspaceStore store(database);
  auto started = Clock::now();
  if (auto saved = store.save_page("chat", whole); !saved) {
    std::fprintf(stderr, "save failed: %s\n", saved.error().c_str());
    return 1;
  }
  std::printf("whole save: %.1f ms\n", ms_since(started));

  // What the page falls back to when a patch is refused: the whole page again, one stroke more.
  {
    auto again = elements;
    again.push_back(stroke("whole", 1));
    const std::string text = page_with(again).dump();
    empty_log(database);
    const auto before = written();
    const auto at = Clock::now();
    if (auto saved = store.save_page("chat", text); !saved) {
      std::fprintf(stderr, "save failed: %s\n", saved.error().c_str());
      return 1;
    }
    std::printf("whole save of the stored page, one stroke more: %.1f ms, %lld bytes written\n",
                ms_since(at), written() - before);
    elements = std::move(again);
  }

  std::vector<std::string> order;
  for (const auto& element : elements) order.push_back(element["id"].get<std::string>());
  const auto add_stroke = [&](int n, double* ms, long long* wrote) {
    const std::string id = "new" + std::to_string(n);
    order.push_back(id);
    const std::string change = page_with({stroke(id, n)}).dump();
    const auto before = written();
    const auto at = Clock::now();
    if (auto patched = store.patch_page("chat", change, order); !patched) {
      std::fprintf(stderr, "patch failed: %s\n", patched.error().c_str());
      return false;
    }
    *ms = ms_since(at);
    *wrote = written() - before;
    return true;
  };

  std::vector<double> patch_ms;
  std::vector<double> patch_bytes;
  std::vector<double> log_bytes;
  for (int n = 0; n < 5; ++n) {
    empty_log(database);
    double ms = 0;
    long long wrote = 0;
    if (!add_stroke(n, &ms, &wrote)) return 1;
    patch_ms.push_back(ms);
    patch_bytes.push_back(static_cast<double>(wrote));
    log_bytes.push_back(static_cast<double>(size_of(log)));
  }
  std::printf("one-stroke save: %.1f ms, %.0f bytes written, %.0f bytes appended to the log\n",
              median(patch_ms), median(patch_bytes), median(log_bytes));

  std::vector<double> load_ms;
  std::size_t loaded_size = 0;
  for (int n = 0; n < 31; ++n) {
    WorkspaceStore reader(database);
    const auto at = Clock::now();
    const auto page = reader.load_page("big");
    load_ms.push_back(ms_since(at));
    if (!page) {
      std::fprintf(stderr, "load failed: %s\n", page.error().c_str());
      return 1;
    }
    loaded_size = page->size();
  }
  std::printf("load_page: %.1f ms (%.2f MB)\n", median(load_ms), loaded_size / 1e6);

  // A session: 60 strokes, the log measured after each; it starts from what a start leaves.
  empty_log(database);
  long long largest = 0;
  double total_ms = 0;
  for (int n = 100; n < 160; ++n) {
    double ms = 0;
    long long wrote = 0;
    if (!add_stroke(n, &ms, &wrote)) return 1;
    total_ms += ms;
    largest = std::max(largest, size_of(log));
  }
  std::printf("session of 60 strokes: log %.0f kB at the end, %.0f kB at most; %.1f ms a save\n",
              size_of(log) / 1e3, largest / 1e3, total_ms / 60);
  fs::remove_all(folder);
  return 0;
}
