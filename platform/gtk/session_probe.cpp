/*
 * Gathers the session's facts from environment variables and one short Wayland exchange. The
 * variables come first, because two of them decide whether a compositor is asked at all. The
 * layer-shell answer has three states: true or false once a compositor has replied, empty when
 * none was asked or the exchange failed.
 */
#include "platform/gtk/session_probe.h"

#include <glib.h>
#include <wayland-client.h>

#include <cstring>
#include <memory>

namespace inkveil::gtk {
namespace {

std::string environment(const char* name) {
  const char* value = g_getenv(name);
  return value != nullptr ? value : "";
}

struct DisplayClose {
  void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
struct RegistryDestroy {
  void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
};

// Runs once per announced global, during the roundtrip; data is the caller's flag, which is set
// but never cleared, so the order of globals does not matter.
void on_global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) *static_cast<bool*>(data) = true;
}
// libwayland aborts on an event whose listener entry is null, so this stays even though it does
// nothing.
void on_global_remove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kListener{.global = &on_global, .global_remove = &on_global_remove};

std::optional<bool> layer_shell_offered(const std::string& wayland_display,
                                        const std::string& session_type) {
  // libwayland would try wayland-0 by default: only ask where a Wayland session is said to be.
  if (wayland_display.empty() && session_type != "wayland") return std::nullopt;
  // Declared before the registry, so that it is disconnected after the registry is destroyed.
  const std::unique_ptr<wl_display, DisplayClose> display(wl_display_connect(nullptr));
  if (!display) return std::nullopt;
  bool offered = false;
  const std::unique_ptr<wl_registry, RegistryDestroy> registry(
      wl_display_get_registry(display.get()));
  wl_registry_add_listener(registry.get(), &kListener, &offered);
  // The globals are sent ahead of the roundtrip's own reply, so one is enough.
  if (wl_display_roundtrip(display.get()) < 0) return std::nullopt;
  return offered;
}

}  // namespace

SessionFacts probe_session() {
  SessionFacts facts{
      .session_type = environment("XDG_SESSION_TYPE"),
      .wayland_display = environment("WAYLAND_DISPLAY"),
      .x_display = environment("DISPLAY"),
      .current_desktop = environment("XDG_CURRENT_DESKTOP"),
      .backend = environment("INKVEIL_BACKEND"),
      .layer_shell = std::nullopt,
  };
  facts.layer_shell = layer_shell_offered(facts.wayland_display, facts.session_type);
  return facts;
}

}  // namespace inkveil::gtk
