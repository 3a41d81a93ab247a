#include "platform/gtk/global_keys.h"

#include <gtk/gtk.h>
#include <keybinder.h>

#include <algorithm>
#include <string_view>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/x11_keys.h"

namespace inkveil::gtk {
namespace {

// keybinder says only that the grab failed; it also logs its own warning, which would put a
// second line beside ours on standard error.
void drop_log_line(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

class QuietWarnings {
 public:
  QuietWarnings()
      : handler_(g_log_set_handler(nullptr, G_LOG_LEVEL_WARNING, &drop_log_line, nullptr)) {}
  ~QuietWarnings() { g_log_remove_handler(nullptr, handler_); }
  QuietWarnings(const QuietWarnings&) = delete;
  QuietWarnings& operator=(const QuietWarnings&) = delete;

 private:
  guint handler_;
};

}  // namespace

GlobalKeys::GlobalKeys() : root_(on_x11_display() ? gdk_get_default_root_window() : nullptr) {
  // On a Wayland display there is nothing to grab: the portal or KDE's service binds them, or the
  // desktop's own bindings run the commands.
  // Through XWayland in a Wayland session (GNOME), the grabs fire only while an X11 window has
  // the focus: the portal, where it binds, covers the native windows too.
  const char* session = g_getenv("XDG_SESSION_TYPE");
  if (root_ == nullptr || (session != nullptr && std::string_view(session) == "wayland")) {
    ErrorSlot error;
    const auto bus = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    wayland_ = std::make_unique<WaylandKeys>(
        bus.get(), INKVEIL_APP_ID,
        [](const std::string& line) { g_printerr("inkveil: %s\n", line.c_str()); });
  }
  if (root_ == nullptr) return;
  gdk_window_add_filter(root_, &GlobalKeys::on_x_event, this);
  keybinder_init();
  // Cooked accelerators drop Shift from combinations such as Control+Shift+D.
  keybinder_set_use_cooked_accelerators(FALSE);
}

GlobalKeys::~GlobalKeys() {
  if (root_ == nullptr) return;
  for (const auto& binding : bindings_) {
    keybinder_unbind(binding->accelerator.c_str(), &GlobalKeys::on_combination);
  }
  gdk_window_remove_filter(root_, &GlobalKeys::on_x_event, this);
}

platform::Status GlobalKeys::bind(const std::string& accelerator,
                                  std::function<void(platform::KeyEvent)> handler) {
  return bind("", "", accelerator, std::move(handler));
}

platform::Status GlobalKeys::bind(std::string_view id, std::string_view title,
                                  const std::string& accelerator,
                                  std::function<void(platform::KeyEvent)> handler) {
  guint key = 0;
  GdkModifierType modifiers{};
  gtk_accelerator_parse(accelerator.c_str(), &key, &modifiers);
  if (key == 0) return platform::fail("\"" + accelerator + "\" is not a key combination");
  // Without X there is no grab: a desktop service binds the id, or the desktop's own binding
  // (inkveil --print-bindings) runs the same action through the command line.
  auto binding = std::make_unique<Binding>(Binding{
      .owner = this, .id = std::string(id), .accelerator = accelerator, .handler = handler});
  if (root_ == nullptr && !id.empty()) {
    if (auto bound = wayland_->bind(id, title, accelerator, std::move(handler)); !bound) {
      return bound;
    }
    bindings_.push_back(std::move(binding));
    return {};
  }
  if (root_ == nullptr) {
    bindings_.push_back(std::move(binding));
    return {};
  }
  bool bound = false;
  {
    const QuietWarnings quiet;
    bound =
        keybinder_bind(accelerator.c_str(), &GlobalKeys::on_combination, binding.get()) != FALSE;
  }
  if (!bound) return platform::fail("the combination is held by another application");
  if (wayland_ && wayland_->service() == WaylandKeys::Service::portal && !id.empty()) {
    (void)wayland_->bind(id, title, accelerator, std::move(handler));
  }
  bindings_.push_back(std::move(binding));
  return {};
}

platform::Status GlobalKeys::unbind(const std::string& accelerator) {
  const auto found = std::ranges::find_if(
      bindings_, [&](const auto& binding) { return binding->accelerator == accelerator; });
  if (found == bindings_.end()) return platform::fail("\"" + accelerator + "\" is not bound");
  if (root_ != nullptr) keybinder_unbind(accelerator.c_str(), &GlobalKeys::on_combination);
  if (wayland_ && !(*found)->id.empty()) (void)wayland_->unbind((*found)->id);
  bindings_.erase(found);
  return {};
}

GdkFilterReturn GlobalKeys::on_x_event(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  auto& keys = *static_cast<GlobalKeys*>(self);
  if (const auto key = x_key_event(xevent)) {
    if (key->press) {
      // Read on each press: the user may change the repeat rate while we run.
      keys.current_ = keys.tracker_.press(key->keycode, key->time,
                                          x_repeat_timing(keys.root_).value_or(RepeatTiming{}));
    } else {
      keys.tracker_.release(key->keycode, key->time);
    }
  }
  return GDK_FILTER_CONTINUE;
}

void GlobalKeys::on_combination(const char*, void* data) {
  const auto& binding = *static_cast<const Binding*>(data);
  binding.handler(binding.owner->current_);
}

}  // namespace inkveil::gtk
