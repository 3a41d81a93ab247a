// Global shortcuts on a Wayland display, where no key can be grabbed: through the desktop portal
// where the desktop binds that way, else through KDE's shortcut service where it runs. Elsewhere
// the combinations are only kept: the desktop's own bindings run the command-line options.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gtk/kglobalaccel.h"
#include "platform/gtk/portal_shortcuts.h"
#include "platform/shell.h"

namespace inkveil::gtk {

class WaylandKeys {
 public:
  enum class Service { none, portal, kglobalaccel };

  // Asks bus what it offers (nullptr: nothing). problems gets a line for each id a service
  // refuses after bind has returned (the portal answers later).
  WaylandKeys(GDBusConnection* bus, const std::string& app_id,
              std::function<void(const std::string& line)> problems);
  ~WaylandKeys();
  WaylandKeys(const WaylandKeys&) = delete;
  WaylandKeys& operator=(const WaylandKeys&) = delete;

  // Through KDE's service at once (its refusal returned); through the portal on the next main
  // loop turn, with every other id bound meanwhile in one session.
  platform::Status bind(std::string_view id, std::string_view title, const std::string& accelerator,
                        std::function<void(platform::KeyEvent)> handler);
  platform::Status unbind(std::string_view id);

  // Which service binds the keys now; the portal gives way to KDE's service when it binds none.
  [[nodiscard]] Service service() const { return service_; }
  // What the portal says it bound, id → keys as the desktop describes them.
  [[nodiscard]] const PortalShortcuts::Bound& portal_bound() const { return portal_bound_; }

 private:
  struct Entry {
    std::string title;
    std::string accelerator;
    std::function<void(platform::KeyEvent)> handler;
  };
  void schedule_portal();
  void push_to_portal();
  void portal_answered(platform::Result<PortalShortcuts::Bound> bound);
  void activated(const std::string& id);

  std::function<void(const std::string&)> problems_;
  std::unique_ptr<PortalShortcuts> portal_;
  std::unique_ptr<KGlobalAccel> kde_;
  Service service_ = Service::none;
  std::map<std::string, Entry, std::less<>> entries_;
  PortalShortcuts::Bound portal_bound_;
  guint idle_ = 0;
};

}  // namespace inkveil::gtk
