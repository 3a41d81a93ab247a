#include "platform/gtk/control_requests.h"

#include <chrono>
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
  GObjectPtr<GCancellable> cancellable;
  ControlAnswer answer;
};

json result_json(JSCValue* value) {
  if (value == nullptr || jsc_value_is_undefined(value) || jsc_value_is_null(value)) return nullptr;
  const GCharPtr text(jsc_value_to_json(value, 0));
  if (!text) return nullptr;
  auto parsed = json::parse(text.get(), nullptr, false);
  return parsed.is_discarded() ? json(nullptr) : parsed;
}

void on_eval_done(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<PendingEval> pending(static_cast<PendingEval*>(data));
  ErrorSlot error;
  const auto value = adopt(webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(source), result, error.out()));
  if (g_cancellable_is_cancelled(pending->cancellable.get())) return;
  if (error) {
    pending->answer(failure(error.message()));
    return;
  }
  pending->answer({{"ok", true}, {"value", result_json(value.get())}});
}

void evaluate(ShellWindow& window, const std::string& script, GCancellable* cancellable,
              ControlAnswer answer) {
  auto pending = std::make_unique<PendingEval>(
      PendingEval{.cancellable = retain(cancellable), .answer = std::move(answer)});
  webkit_web_view_call_async_javascript_function(
      window.web_view(), script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
      nullptr, cancellable, &on_eval_done, pending.release());
}

// What a window manager's close button does: a delete event, destroying unless a handler objects.
void close_like_user(ShellWindow& window) {
  GtkWidget* widget = GTK_WIDGET(window.gtk_window());
  const GdkEventPtr event(gdk_event_new(GDK_DELETE));
  if (GdkWindow* gdk_window = gtk_widget_get_window(widget)) {
    event->any.window = static_cast<GdkWindow*>(g_object_ref(gdk_window));
  }
  event->any.send_event = TRUE;
  gboolean handled = FALSE;
  g_signal_emit_by_name(widget, "delete-event", event.get(), &handled);
  if (handled == FALSE) gtk_widget_destroy(widget);
}

}  // namespace

void handle_control_request(const ControlTarget& target, std::string_view line,
                            GCancellable* cancellable, ControlAnswer answer) {
  GtkDesktop& desktop = target.desktop;
  const auto request = json::parse(line, nullptr, false);
  if (request.is_discarded() || !request.is_object()) {
    answer(failure("a request is one JSON object per line"));
    return;
  }
  const auto op_field = request.find("op");
  const std::string op =
      op_field != request.end() && op_field->is_string() ? op_field->get<std::string>() : "";
  // The main loop's longest busy stretches since the last reset ("reset": true starts anew).
  if (op == "loop") {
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
  if (op != "eval" && op != "state" && op != "close" && op != "load") {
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
    answer({{"ok", true}});
    return;
  }
  // Loads a page that waits for its first use (tests that talk to all four pages).
  if (op == "load") {
    const auto loaded = window->load_page();
    answer(loaded ? json{{"ok", true}} : failure(loaded.error()));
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
