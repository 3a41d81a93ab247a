// A GtkMenu built from a menu description. An item's accelerator is its key hint only: it sits in
// an accel group that no window listens to, so the item's accel label shows it and the tray's
// D-Bus export carries it as the item's "shortcut" property, and no key press reaches the menu.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gtk/signal_connection.h"
#include "platform/shell.h"

namespace inkveil::gtk {

class GtkTrayMenu final : public platform::Menu {
  struct Key {
    explicit Key() = default;
  };

 public:
  static platform::Result<std::unique_ptr<GtkTrayMenu>> create(
      const std::vector<platform::MenuItem>& items,
      std::function<void(const std::string& id)> on_select);
  // Through create only.
  GtkTrayMenu(Key, std::function<void(const std::string& id)> on_select);
  ~GtkTrayMenu() override;
  GtkTrayMenu(const GtkTrayMenu&) = delete;
  GtkTrayMenu& operator=(const GtkTrayMenu&) = delete;

  platform::Status set_text(std::string_view id, const std::string& text) override;
  platform::Status set_enabled(std::string_view id, bool enabled) override;
  platform::Status set_checked(std::string_view id, bool checked) override;
  platform::Status set_accelerator(std::string_view id, const std::string& hint) override;

  [[nodiscard]] GtkMenu* gtk_menu() const { return GTK_MENU(menu_); }

 private:
  struct Entry {
    std::string id;
    GtkWidget* item = nullptr;  // owned by its menu
    guint key = 0;              // of the hint shown; 0: none
    GdkModifierType modifiers{};
    SignalConnection activated;
  };

  GtkWidget* build(const std::vector<platform::MenuItem>& items);
  Entry* find(std::string_view id) const;
  void show_hint(Entry& entry, const std::string& hint);

  std::function<void(const std::string& id)> on_select_;
  std::vector<std::unique_ptr<Entry>> entries_;
  GtkWidget* menu_ = nullptr;       // one reference of ours
  GtkAccelGroup* hints_ = nullptr;  // the key hints; one reference of ours
  bool setting_check_ = false;      // a check item activates when set; that is not a choice
};

}  // namespace inkveil::gtk
