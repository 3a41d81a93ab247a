// KDE's global shortcuts (org.kde.kglobalaccel over D-Bus): one action per shortcut id under
// one component, with our keys set as the action's keys; the service tells when one is pressed.
// On KDE this is what reaches a keystroke while a native Wayland window has the focus.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gtk/glib_ptr.h"
#include "platform/shell.h"

namespace inkveil::gtk {

class KGlobalAccel {
 public:
  // nullptr when nobody owns org.kde.kglobalaccel on bus. component names the entry in KDE's
  // shortcut settings, shown as friendly_name.
  static std::unique_ptr<KGlobalAccel> connect(GDBusConnection* bus, std::string component,
                                               std::string friendly_name);
  struct Token {
    explicit Token() = default;
  };
  KGlobalAccel(Token, GDBusConnection* bus, std::string component, std::string friendly_name);
  ~KGlobalAccel();
  KGlobalAccel(const KGlobalAccel&) = delete;
  KGlobalAccel& operator=(const KGlobalAccel&) = delete;

  // Registers action id (shown as title) with the combination as its keys and the table's
  // default as its default keys. Refused when KDE gives the keys to another action, or the key
  // has no KDE code.
  platform::Status bind(std::string_view id, std::string_view title, const std::string& accelerator,
                        std::function<void(platform::KeyEvent)> handler);
  // Takes the keys off action id; the action stays listed in KDE's settings, without keys.
  platform::Status unbind(std::string_view id);

 private:
  platform::Result<VariantPtr> call(const char* method, GVariant* parameters,
                                    const char* reply_type) const;
  platform::Status set_keys(std::string_view id, std::string_view title, int key, unsigned flags);
  static void on_pressed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer self);

  GObjectPtr<GDBusConnection> bus_;
  std::string component_;
  std::string friendly_name_;
  guint subscription_ = 0;
  std::map<std::string, std::function<void(platform::KeyEvent)>, std::less<>> handlers_;
};

// The object path of a component's signals: kglobalaccel keeps letters, digits and '_' and turns
// every other character into '_'.
std::string kglobalaccel_component_path(std::string_view component);

}  // namespace inkveil::gtk
