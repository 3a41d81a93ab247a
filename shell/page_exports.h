// Exports asked for from the command line: the running instance asks the overlay page for the
// active page's image and writes it to the file named there. The page never names the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>

#include "core/bridge/dispatcher.h"
#include "core/bridge/events.h"
#include "platform/shell.h"
#include "shell/global_shortcuts.h"

namespace inkveil {

class PageExports {
 public:
  // Asks the overlay page for the image; fails when the page cannot answer yet.
  platform::Status request(platform::Desktop& desktop, bridge::EventHub& events,
                           const std::filesystem::path& file);
  // The file waiting for this id's image, forgotten once taken.
  std::optional<std::filesystem::path> take(std::int64_t id);

 private:
  std::int64_t next_id_ = 1;
  std::map<std::int64_t, std::filesystem::path> pending_;
};

// finish_export {id, data} or {id, error}: writes (or reports) the image of a request.
void add_page_export_commands(bridge::Dispatcher& dispatcher, PageExports& exports,
                              ErrorSink errors);

}  // namespace inkveil
