// Global shortcuts through the desktop portal (org.freedesktop.portal.GlobalShortcuts): one
// session holding every shortcut id with its preferred keys; the desktop may let the user pick
// other keys, and tells which it bound. Newer desktops (KDE Plasma 6.1+, GNOME 48+) bind this
// way; older ones answer with no shortcut, and the caller falls back to their own ways.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/glib_ptr.h"
#include "platform/shell.h"

namespace inkveil::gtk {

struct PortalShortcut {
  std::string id;
  std::string title;
  std::string accelerator;  // GTK syntax, the preferred keys; "" for none
};

class PortalShortcuts {
 public:
  // id → how the desktop describes the keys it bound ("" when it bound the id without keys).
  using Bound = std::map<std::string, std::string, std::less<>>;

  // nullptr when bus has no portal offering GlobalShortcuts. Registers app_id with the portal
  // first where the portal asks for it (newer portals cannot tell an unsandboxed app's id).
  static std::unique_ptr<PortalShortcuts> connect(GDBusConnection* bus, const std::string& app_id);

  struct Token {
    explicit Token() = default;
  };
  PortalShortcuts(Token, GDBusConnection* bus);
  ~PortalShortcuts();
  PortalShortcuts(const PortalShortcuts&) = delete;
  PortalShortcuts& operator=(const PortalShortcuts&) = delete;

  // Binds shortcuts in a new session (closing the previous one), then calls done with what the
  // desktop bound, or an error. An empty map: the desktop binds nothing this way.
  void bind_all(std::vector<PortalShortcut> shortcuts,
                std::function<void(platform::Result<Bound>)> done);
  // Runs on every activation of a bound id in the current session.
  void on_activated(std::function<void(const std::string& id)> listener) {
    activated_ = std::move(listener);
  }
  // Runs when the user changes keys in the desktop's own settings.
  void on_changed(std::function<void(const Bound&)> listener) { changed_ = std::move(listener); }

 private:
  struct Call;
  static void on_reply(GObject* source, GAsyncResult* result, gpointer call);
  void request(const char* method, GVariant* parameters, const std::string& token,
               std::function<void(platform::Result<GVariant*>)> answer);
  void close_session();
  static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* signal, GVariant* parameters, gpointer self);

  GObjectPtr<GDBusConnection> bus_;
  std::string sender_;  // our unique name as request paths spell it
  unsigned next_token_ = 0;
  std::string session_;  // the current session's handle, "" before one exists
  guint subscription_ = 0;
  GObjectPtr<GCancellable> cancellable_;  // cancels the calls in flight when this goes
  // Request object path → what to do with its Response.
  std::map<std::string, std::function<void(platform::Result<GVariant*>)>> pending_;
  std::function<void(const std::string&)> activated_;
  std::function<void(const Bound&)> changed_;
};

// The session's shortcuts as the portal returns them (a(sa{sv})), id → trigger description.
PortalShortcuts::Bound portal_bound_shortcuts(GVariant* shortcuts);

}  // namespace inkveil::gtk
