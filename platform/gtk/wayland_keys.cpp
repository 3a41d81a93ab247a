/*
 * Keeps a table of shortcuts and binds them through one of two desktop services. The constructor
 * prefers the portal and keeps the KDE connection as a fallback. With the portal, bind and unbind
 * change the table and queue one idle callback that sends the whole of it; the answer either
 * confirms the portal or hands the table to KDE. With KDE, each change goes out at once.
 * Everything is driven by the main loop.
 */
#include "platform/gtk/wayland_keys.h"

#include <vector>

namespace inkveil::gtk {

WaylandKeys::WaylandKeys(GDBusConnection* bus, const std::string& app_id,
                         std::function<void(const std::string& line)> problems)
    : problems_(std::move(problems)) {
  if (bus == nullptr) return;
  kde_ = KGlobalAccel::connect(bus, "inkveil", "Inkveil");
  portal_ = PortalShortcuts::connect(bus, app_id);
  if (portal_) {
    service_ = Service::portal;
    portal_->on_activated([this](const std::string& id) { activated(id); });
    portal_->on_changed([this](const PortalShortcuts::Bound& bound) { portal_bound_ = bound; });
  } else if (kde_) {
    service_ = Service::kglobalaccel;
  }
}

WaylandKeys::~WaylandKeys() {
  // The queued callback holds a raw pointer to this object, so it must not outlive it.
  if (idle_ != 0) g_source_remove(idle_);
}

platform::Status WaylandKeys::bind(std::string_view id, std::string_view title,
                                   const std::string& accelerator,
                                   std::function<void(platform::KeyEvent)> handler) {
  if (service_ == Service::kglobalaccel) {
    // A refusal returns before the table is touched, so an earlier entry under this id stays. The
    // handler is passed as a copy because the table still needs it below.
    if (auto bound = kde_->bind(id, title, accelerator, handler); !bound) return bound;
  }
  entries_.insert_or_assign(std::string(id), Entry{.title = std::string(title),
                                                   .accelerator = accelerator,
                                                   .handler = std::move(handler)});
  if (service_ == Service::portal) schedule_portal();
  return {};
}

platform::Status WaylandKeys::unbind(std::string_view id) {
  const auto found = entries_.find(id);
  if (found == entries_.end()) return platform::fail("\"" + std::string(id) + "\" is not bound");
  entries_.erase(found);
  if (service_ == Service::kglobalaccel) return kde_->unbind(id);
  if (service_ == Service::portal) schedule_portal();
  return {};
}

void WaylandKeys::schedule_portal() {
  // A pending callback reads the table when it runs, so it covers later changes too: three binds
  // in a row cause one request.
  if (idle_ != 0) return;
  idle_ = g_idle_add(
      [](gpointer self) {
        auto& keys = *static_cast<WaylandKeys*>(self);
        // Reset first, because the source ends with this call; a stale id would block later
        // scheduling and make the destructor remove a source that is gone.
        keys.idle_ = 0;
        keys.push_to_portal();
        return G_SOURCE_REMOVE;
      },
      this);
}

void WaylandKeys::push_to_portal() {
  std::vector<PortalShortcut> shortcuts;
  for (const auto& [id, entry] : entries_) {
    shortcuts.push_back({.id = id, .title = entry.title, .accelerator = entry.accelerator});
  }
  portal_->bind_all(std::move(shortcuts), [this](platform::Result<PortalShortcuts::Bound> bound) {
    portal_answered(std::move(bound));
  });
}

void WaylandKeys::portal_answered(platform::Result<PortalShortcuts::Bound> bound) {
  if (bound && !bound->empty()) {
    portal_bound_ = std::move(*bound);
    return;
  }
  // Older desktops answer with no shortcut (or refuse): their own service binds them.
  portal_bound_.clear();
  service_ = kde_ ? Service::kglobalaccel : Service::none;
  // The portal object stays: this runs inside its answer. With no shortcut bound it only idles.
  if (!kde_) {
    if (!bound) problems_("the desktop portal binds no shortcut: " + bound.error());
    return;
  }
  for (const auto& [id, entry] : entries_) {
    if (entry.accelerator.empty()) continue;
    // The original bind calls have long since returned success, so a refusal here can only be
    // reported through problems_.
    if (auto held = kde_->bind(id, entry.title, entry.accelerator, entry.handler); !held) {
      problems_("KDE does not bind " + entry.title + ": " + held.error());
    }
  }
}

void WaylandKeys::activated(const std::string& id) {
  const auto found = entries_.find(id);
  if (found == entries_.end()) return;
  // Copied because the handler may unbind or rebind its own id, which would destroy the stored
  // function while it runs.
  const auto handler = found->second.handler;
  handler(platform::KeyEvent::press);
}

}  // namespace inkveil::gtk
