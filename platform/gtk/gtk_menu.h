// A GtkMenu built from a menu description. The accelerator text is part of each item's label
// ("Show/Hide\tCtrl+Shift+D"): a tray menu exported over D-Bus has no other way to show it, and
// hosts that know the tab convention align it in a column.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

  [[nodiscard]] GtkMenu* gtk_menu() const { return GTK_MENU(menu_); }

 private:
  struct Entry {
    GtkTrayMenu* owner;
    std::string id;
    std::string accelerator;
    GtkWidget* item;  // owned by its menu
  };

  GtkWidget* build(const std::vector<platform::MenuItem>& items);
  Entry* find(std::string_view id) const;
  static void on_activate(GtkMenuItem* item, gpointer entry);

  std::function<void(const std::string& id)> on_select_;
  std::vector<std::unique_ptr<Entry>> entries_;  // stable addresses: signal data
  GtkWidget* menu_ = nullptr;                    // one reference of ours
};

}  // namespace inkveil::gtk
