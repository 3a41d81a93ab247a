/*
 * Turns one line of JSON into an action on the desktop or the loop monitor and passes one JSON
 * object to answer, with "ok" and, on refusal, "error". Bad requests and the quick operations are
 * answered before handle_control_request returns. Script evaluation and snapshots are
 * asynchronous: the answer moves into a heap struct that travels through WebKit as callback data,
 * and the completion callback takes it back and answers. Cancelling suppresses such a late answer,
 * because the callbacks check the cancellable before they use it.
 */
#include "platform/gtk/control_requests.h"

#include <chrono>
#include <cstdio>
#include <expected>
#include <memory>
#include <string>
#include <utility>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/window_probe.h"

namespace inkveil::gtk {
namespace {

using nlohmann::json;

json failure(std::string text) { return {{"ok", false}, {"error", std::move(text)}}; }

// What an asynchronous evaluation needs once it ends; owned by the GIO callback in between.
struct PendingEval {
  // Its own reference, so that the callback can still ask whether the request was cancelled after
  // the caller has dropped its own.
  GObjectPtr<GCancellable> cancellable;
  ControlAnswer answer;
};

// Undefined, null and values without JSON text all become JSON null, so a script that returns
// nothing still gets a normal answer.
json result_json(JSCValue* value) {
  if (value == nullptr || jsc_value_is_undefined(value) || jsc_value_is_null(value)) return nullptr;
  const GCharPtr text(jsc_value_to_json(value, 0));
  if (!text) return nullptr;
  auto parsed = json::parse(text.get(), nullptr, false);
  return parsed.is_discarded() ? json(nullptr) : parsed;
}

void on_eval_done(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back what evaluate released, so every return path below frees it.
  const std::unique_ptr<PendingEval> pending(static_cast<PendingEval*>(data));
  ErrorSlot error;
  const auto value = adopt(webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(source), result, error.out()));
  // Tested before error, since a cancelled call also ends with an error and must stay unanswered.
  if (g_cancellable_is_cancelled(pending->cancellable.get())) return;
  if (error) {
    pending->answer(failure(error.message()));
    return;
  }
  pending->answer({{"ok", true}, {"value", result_json(value.get())}});
}

// The script is the body of an async function, so it needs a return to give a value: "return 1 +
// 1" is answered with "value": 2.
void evaluate(ShellWindow& window, const std::string& script, GCancellable* cancellable,
              ControlAnswer answer) {
  auto pending = std::make_unique<PendingEval>(
      PendingEval{.cancellable = retain(cancellable), .answer = std::move(answer)});
  webkit_web_view_call_async_javascript_function(
      window.web_view(), script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
      nullptr, cancellable, &on_eval_done, pending.release());
}

// What a snapshot needs once the engine has taken it; owned by the GIO callback in between.
struct PendingSnapshot {
  GObjectPtr<GCancellable> cancellable;
  std::string path;
  ControlAnswer answer;
};

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Rows one after the other, width * 4 bytes each: cairo's premultiplied ARGB32 in native order.
std::expected<void, std::string> write_pixels(cairo_surface_t* image, const std::string& path) {
  // Cairo must finish pending drawing before the pixel memory is read directly.
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  if (data == nullptr || cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32) {
    return std::unexpected("the snapshot is no ARGB32 image");
  }
  const std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "wb"));
  if (!file) return std::unexpected("cannot write " + path);
  const auto row = static_cast<std::size_t>(width) * 4;
  // Stride is the distance between rows in memory and may exceed the row itself. With width 300
  // and stride 1280, row 2 is read from byte 2560 but lands at byte 2400 of the file.
  for (int y = 0; y < height; ++y) {
    if (std::fwrite(data + static_cast<std::ptrdiff_t>(y) * stride, 1, row, file.get()) != row) {
      return std::unexpected("cannot write " + path);
    }
  }
  return {};
}

void on_snapshot_done(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<PendingSnapshot> pending(static_cast<PendingSnapshot*>(data));
  ErrorSlot error;
  const CairoSurfacePtr surface(
      webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, error.out()));
  if (g_cancellable_is_cancelled(pending->cancellable.get())) return;
  if (error || !surface) {
    pending->answer(failure(error ? error.message() : "no snapshot"));
    return;
  }
  const auto written = write_pixels(surface.get(), pending->path);
  if (!written) {
    pending->answer(failure(written.error()));
    return;
  }
  // The file has no header, so a reader needs these sizes to find the rows: 300 by 200 means
  // 240000 bytes.
  pending->answer({{"ok", true},
                   {"width", cairo_image_surface_get_width(surface.get())},
                   {"height", cairo_image_surface_get_height(surface.get())}});
}

// The engine's own render of the visible page, for tests that compare it with the screen:
// transparent where the page draws nothing, as the window shows it over the desktop.
void snapshot(ShellWindow& window, std::string path, GCancellable* cancellable,
              ControlAnswer answer) {
  auto pending = std::make_unique<PendingSnapshot>(PendingSnapshot{
      .cancellable = retain(cancellable), .path = std::move(path), .answer = std::move(answer)});
  webkit_web_view_get_snapshot(window.web_view(), WEBKIT_SNAPSHOT_REGION_VISIBLE,
                               WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND, cancellable,
                               &on_snapshot_done, pending.release());
}

// What a window manager's close button does: a delete event, destroying unless a handler objects.
void close_like_user(ShellWindow& window) {
  GtkWidget* widget = GTK_WIDGET(window.gtk_window());
  const GdkEventPtr event(gdk_event_new(GDK_DELETE));
  if (GdkWindow* gdk_window = gtk_widget_get_window(widget)) {
    // Freeing a GDK event drops a reference to its window, so the event must hold one of its own.
    event->any.window = static_cast<GdkWindow*>(g_object_ref(gdk_window));
  }
  event->any.send_event = TRUE;
  gboolean handled = FALSE;
  g_signal_emit_by_name(widget, "delete-event", event.get(), &handled);
  // Emitting the signal by hand bypasses GTK's event dispatch, which would destroy the window when
  // no handler claims the event; this does that part.
  if (handled == FALSE) gtk_widget_destroy(widget);
}

}  // namespace

// The checks narrow step by step: "loop" and "windows" need no window, "state" needs a label but
// accepts one that no live window has, and the rest need a live window.
void handle_control_request(const ControlTarget& target, std::string_view line,
                            GCancellable* cancellable, ControlAnswer answer) {
  GtkDesktop& desktop = target.desktop;
  const auto request = json::parse(line, nullptr, false);
  if (request.is_discarded() || !request.is_object()) {
    answer(failure("a request is one JSON object per line"));
    return;
  }
  // get would throw on a value of another type, hence the type test first; the later fields are
  // tested the same way.
  const auto op_field = request.find("op");
  const std::string op =
      op_field != request.end() && op_field->is_string() ? op_field->get<std::string>() : "";
  // The main loop's longest busy stretches since the last reset ("reset": true starts anew).
  if (op == "loop") {
    // Read before the reset below, so the answer to a reset still reports the period that the
    // reset ends.
    const auto worst = target.loop.worst();
    const auto ms = [](std::chrono::microseconds us) {
      return static_cast<double>(us.count()) / 1000.0;
    };
    const auto reset = request.find("reset");
    if (reset != request.end() && reset->is_boolean() && reset->get<bool>()) target.loop.reset();
    answer({{"ok", true},
            {"worst_busy_ms", ms(worst.busy)},
            {"worst_busy_wall_ms", ms(worst.busy_wall)}});
    return;
  }
  if (op == "windows") {
    answer({{"ok", true}, {"labels", desktop.labels()}});
    return;
  }
  if (op != "eval" && op != "state" && op != "close" && op != "load" && op != "snapshot") {
    answer(failure("unknown op"));
    return;
  }
  const auto label = request.find("window");
  if (label == request.end() || !label->is_string()) {
    answer(failure("the request needs a window label"));
    return;
  }
  ShellWindow* window = desktop.find_shell_window(label->get<std::string>());
  if (op == "state") {
    auto state = describe_window(window);
    state["ok"] = true;
    answer(std::move(state));
    return;
  }
  if (window == nullptr) {
    answer(failure("window not found"));
    return;
  }
  if (op == "close") {
    close_like_user(*window);
    // "ok" here means that the close was asked for; a handler may have kept the window.
    answer({{"ok", true}});
    return;
  }
  // Loads a page that waits for its first use (tests that talk to all four pages).
  if (op == "load") {
    const auto loaded = window->load_page();
    answer(loaded ? json{{"ok", true}} : failure(loaded.error()));
    return;
  }
  // The page as the engine renders it now, written to a file for a screen comparison.
  if (op == "snapshot") {
    const auto path = request.find("path");
    if (path == request.end() || !path->is_string() || path->get<std::string>().empty()) {
      answer(failure("snapshot needs a path"));
      return;
    }
    snapshot(*window, path->get<std::string>(), cancellable, std::move(answer));
    return;
  }
  const auto script = request.find("script");
  if (script == request.end() || !script->is_string()) {
    answer(failure("eval needs a script"));
    return;
  }
  evaluate(*window, script->get<std::string>(), cancellable, std::move(answer));
}

}  // namespace inkveil::gtk
