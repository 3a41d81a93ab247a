/*
 * Matches export requests with the page's later answers by a numeric id. request() stores the
 * file, callback and deadline under a new id and emits the event; finish_export or the deadline
 * then removes that entry with take(). Whichever comes first owns the callback, so the other finds
 * nothing and the caller hears one outcome. The page supplies only image data, which is checked
 * against the format taken from the stored file name before anything is written.
 */
#include "shell/page_exports.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/atomic_file.h"
#include "core/base64.h"
#include "core/bridge/args.h"
#include "shell/app_context.h"
#include "shell/command_line.h"
#include "shell/export_commands.h"

namespace inkveil {
namespace {

using bridge::Access;
using bridge::Args;
using bridge::Call;
using bridge::json;
using bridge::MessageSize;
using bridge::then;

constexpr std::string_view kExportEvent = "export-page";

// The image as the file holds it: PNG bytes from base64, SVG text as it is.
platform::Result<std::string> file_bytes(const std::string& format, const std::string& data) {
  // SVG is checked and returned as text; any other format is treated as base64 PNG and checked
  // after decoding.
  if (format == "svg") {
    if (!is_svg(data)) return platform::fail("the page did not send an SVG image");
    return data;
  }
  auto bytes = base64_decode(data);
  if (!bytes) return platform::fail("the page's PNG is " + bytes.error());
  if (!is_png(*bytes)) return platform::fail("the page did not send a PNG image");
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace

std::string export_failure(const std::filesystem::path& file, const std::string& why) {
  return "cannot export the page to " + file.string() + ": " + why;
}

void PageExports::request(platform::Desktop& desktop, bridge::EventHub& events,
                          const std::filesystem::path& file, Done done) {
  const auto format = export_format_of(file.string());
  if (!format) return done(platform::fail(export_failure(file, format.error())));
  // Without a listener the event would go unheard and the caller would wait out the whole
  // deadline.
  if (!events.has_listener(kMainLabel, kExportEvent)) {
    return done(
        platform::fail(export_failure(file, "the overlay's page is not ready to export yet")));
  }
  const auto id = next_id_++;
  // A repeating timer used once: take() moves its handle into waiting, which is destroyed when the
  // callback returns.
  auto deadline = desktop.repeat_every(kExportAnswerTimeout, [this, id] {
    auto waiting = take(id);  // ends this timer too
    if (!waiting) return;
    waiting->done(platform::fail(export_failure(
        waiting->file, "the overlay's page did not answer within " +
                           std::to_string(kExportAnswerTimeout.count() / 1000) + " s")));
  });
  // Stored before the event goes out, so that the id is already known whenever the answer arrives.
  pending_.emplace(id,
                   Waiting{.file = file, .done = std::move(done), .deadline = std::move(deadline)});
  events.emit(desktop, kExportEvent, json{{"id", id}, {"format", *format}});
}

std::optional<PageExports::Waiting> PageExports::take(std::int64_t id) {
  const auto found = pending_.find(id);
  if (found == pending_.end()) return std::nullopt;
  // Moved out before the erase, which destroys the map's entry; the caller then owns the callback
  // and the timer.
  auto waiting = std::move(found->second);
  pending_.erase(found);
  return waiting;
}

void add_page_export_commands(bridge::Dispatcher& dispatcher, PageExports& exports,
                              ErrorSink errors) {
  dispatcher.add_sync(
      "finish_export", Access::main_only,
      [&exports, errors = std::move(errors)](const Call& call) -> platform::Result<json> {
        const Args args(call.name, call.args);
        return then(
            bridge::all(args.integer("id"), args.optional_string("error"),
                        args.optional_string("data")),
            [&](std::int64_t id, const std::optional<std::string>& failure,
                const std::optional<std::string>& data) -> platform::Result<json> {
              // Taken before the answer is examined, so a bad answer also uses up the request and
              // a second try with the same id is refused.
              auto waiting = exports.take(id);
              if (!waiting)
                return platform::fail("no export is waiting with id " + std::to_string(id));
              const auto* file = &waiting->file;
              // Sends one failure three ways: the error sink and the waiting caller get the file
              // name with it, the page only the reason.
              const auto report = [&](const std::string& why) {
                errors("inkveil: " + export_failure(*file, why));
                waiting->done(platform::fail(export_failure(*file, why)));
                return platform::fail(why);
              };
              if (failure) return report(*failure);
              if (!data)
                return report(
                    "invalid args `data` for command `finish_export`: missing required key");
              // The dereference relies on request() having stored only files whose format was
              // recognised.
              const auto bytes = file_bytes(*export_format_of(file->string()), *data);
              if (!bytes) return report(bytes.error());
              if (auto written = write_file_atomically(*file, *bytes); !written) {
                return report(written.error());
              }
              waiting->done({});
              return json(file->string());
            });
      },
      MessageSize::large);
}

}  // namespace inkveil
