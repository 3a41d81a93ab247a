// Exports asked for from the command line: the running instance asks the overlay page for the
// active page's image and writes it to the file named there. The page never names the file.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/bridge/dispatcher.h"
#include "core/bridge/events.h"
#include "platform/shell.h"
#include "shell/global_shortcuts.h"

namespace inkveil {

// A page that never answers (reloading, hung) must not leave the caller waiting for ever.
inline constexpr std::chrono::milliseconds kExportAnswerTimeout{30'000};

class PageExports {
 public:
  // Gets the outcome once: written, or why not ("cannot export the page to FILE: ...").
  using Done = std::function<void(platform::Status)>;

  // Asks the overlay page for the image; done runs at once when the page cannot answer yet,
  // else when the file is written or refused, or after kExportAnswerTimeout without an answer.
  void request(platform::Desktop& desktop, bridge::EventHub& events,
               const std::filesystem::path& file, Done done);

  struct Waiting {
    std::filesystem::path file;
    Done done;
    std::unique_ptr<platform::TimerHandle> deadline;
  };
  // The export waiting for this id's image, forgotten once taken.
  std::optional<Waiting> take(std::int64_t id);

 private:
  std::int64_t next_id_ = 1;
  std::map<std::int64_t, Waiting> pending_;
};

// The reason a failed export gives its caller.
std::string export_failure(const std::filesystem::path& file, const std::string& why);

// finish_export {id, data} or {id, error}: writes (or reports) the image of a request; errors
// also gets each failure, for the running instance's own output.
void add_page_export_commands(bridge::Dispatcher& dispatcher, PageExports& exports,
                              ErrorSink errors);

}  // namespace inkveil
