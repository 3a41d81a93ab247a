/*
 * Builds the tray's GTK menu from a description and changes single items later by id. Creation
 * first checks the ids of the whole tree, then builds the widgets recursively, recording the items
 * of all levels in the one entries_ collection that the setters search. Choosing an item without a
 * submenu passes its id to on_select_, unless setting_check_ says that the program itself is
 * moving a check mark. Shortcut hints are translated into GTK's syntax and attached through the
 * shared accelerator group hints_, which must exist before the items are built.
 */
#include "platform/gtk/gtk_menu.h"

#include <algorithm>
#include <set>

namespace inkveil::gtk {
namespace {

// "Ctrl+Shift+C" as GTK's accelerator syntax, "<Control><Shift>c"; "+" alone is a key too.
std::string gtk_accelerator(std::string_view hint) {
  std::string result;
  while (true) {
    // The search starts at index 1 so that a leading "+" counts as the key. "Ctrl++" gives the
    // modifier "Ctrl" and leaves "+", where no further separator is found; the result is
    // "<Control>plus".
    const auto plus = hint.find('+', 1);
    if (plus == std::string_view::npos) break;
    const auto modifier = hint.substr(0, plus);
    if (modifier == "Ctrl") {
      result += "<Control>";
    } else if (modifier == "Shift") {
      result += "<Shift>";
    } else if (modifier == "Alt") {
      result += "<Alt>";
    } else if (modifier == "Super") {
      result += "<Super>";
    } else {
      // An unknown modifier stays in hint, so the whole remainder is looked up as one key name.
      break;
    }
    hint.remove_prefix(plus + 1);
  }
  // The names shown for keys whose keysym names differ.
  static constexpr std::pair<std::string_view, std::string_view> kShownNames[] = {
      {"Enter", "Return"},   {"Esc", "Escape"},         {"Backspace", "BackSpace"},
      {"PageUp", "Page_Up"}, {"PageDown", "Page_Down"}, {"Space", "space"}};
  std::string key(hint);
  for (const auto& [shown, keysym] : kShownNames) {
    if (key == shown) key = keysym;
  }
  // A single character goes through its Unicode value because keysym names can differ from it, as
  // "plus" does for "+". Longer text must already be a keysym name.
  const guint value = key.size() == 1 ? gdk_unicode_to_keyval(static_cast<guchar>(key[0]))
                                      : gdk_keyval_from_name(key.c_str());
  const char* name = gdk_keyval_name(gdk_keyval_to_lower(value));
  return name != nullptr ? result + name : std::string();
}

// Ids must be unique across the menu and its submenus: items are addressed by id alone.
platform::Status check_ids(const std::vector<platform::MenuItem>& items,
                           std::set<std::string>& seen) {
  for (const auto& item : items) {
    if (item.separator) continue;
    if (item.id.empty()) return platform::fail("menu item \"" + item.label + "\" has no id");
    if (!seen.insert(item.id).second)
      return platform::fail("menu id " + item.id + " is used twice");
    if (auto nested = check_ids(item.submenu, seen); !nested) return nested;
  }
  return {};
}

}  // namespace

platform::Result<std::unique_ptr<GtkTrayMenu>> GtkTrayMenu::create(
    const std::vector<platform::MenuItem>& items,
    std::function<void(const std::string& id)> on_select) {
  std::set<std::string> seen;
  if (auto checked = check_ids(items, seen); !checked) return std::unexpected(checked.error());
  auto menu = std::make_unique<GtkTrayMenu>(Key{}, std::move(on_select));
  menu->hints_ = gtk_accel_group_new();
  // Turns the floating reference of a new widget into one this object owns; the destructor gives
  // it back.
  menu->menu_ = GTK_WIDGET(g_object_ref_sink(menu->build(items)));
  return menu;
}

GtkTrayMenu::GtkTrayMenu(Key, std::function<void(const std::string& id)> on_select)
    : on_select_(std::move(on_select)) {}

GtkTrayMenu::~GtkTrayMenu() {
  entries_.clear();  // disconnects every item first
  // Destroying takes the menu apart while our reference still keeps the object valid for the unref
  // that follows.
  gtk_widget_destroy(menu_);
  g_object_unref(menu_);
  g_object_unref(hints_);
}

GtkWidget* GtkTrayMenu::build(const std::vector<platform::MenuItem>& items) {
  GtkWidget* menu = gtk_menu_new();
  for (const auto& description : items) {
    if (description.separator) {
      GtkWidget* separator = gtk_separator_menu_item_new();
      gtk_widget_show(separator);
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), separator);
      continue;
    }
    GtkWidget* item = description.checkable
                          ? gtk_check_menu_item_new_with_label(description.label.c_str())
                          : gtk_menu_item_new_with_label(description.label.c_str());
    if (description.checkable) {
      // Set before the handler is connected below, since changing the mark emits "activate" and
      // would otherwise report a choice nobody made.
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), description.checked ? TRUE : FALSE);
    }
    gtk_widget_set_sensitive(item, description.enabled ? TRUE : FALSE);
    Entry* entry = entries_.emplace_back(std::make_unique<Entry>()).get();
    entry->id = description.id;
    entry->item = item;
    show_hint(*entry, description.accelerator);
    if (description.submenu.empty()) {
      // The id is copied into the handler because description belongs to the caller's list, which
      // need not outlive this call.
      entry->activated = connect(item, "activate", [this, id = description.id](GtkMenuItem*) {
        if (on_select_ && !setting_check_) on_select_(id);
      });
    } else {
      // Opening a submenu chooses nothing.
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), build(description.submenu));
    }
    // Only shown items are exported to the tray host.
    gtk_widget_show(item);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  return menu;
}

// Reaches submenu items and the items that open them as well. Returns null for an unknown id,
// which each setter turns into a failure.
GtkTrayMenu::Entry* GtkTrayMenu::find(std::string_view id) const {
  const auto found =
      std::ranges::find_if(entries_, [id](const auto& entry) { return entry->id == id; });
  return found == entries_.end() ? nullptr : found->get();
}

platform::Status GtkTrayMenu::set_text(std::string_view id, const std::string& text) {
  Entry* entry = find(id);
  if (entry == nullptr) return platform::fail("no menu item " + std::string(id));
  gtk_menu_item_set_label(GTK_MENU_ITEM(entry->item), text.c_str());
  return {};
}

void GtkTrayMenu::show_hint(Entry& entry, const std::string& hint) {
  // A key of 0 means no accelerator is attached. The old one has to go first, using the stored key
  // and modifiers, or the item would carry both.
  if (entry.key != 0) {
    gtk_widget_remove_accelerator(entry.item, hints_, entry.key, entry.modifiers);
    entry.key = 0;
  }
  if (hint.empty()) return;
  // "Ctrl+Shift+C" is stored as the key c with Control and Shift. Text that does not parse leaves
  // the key at 0, so the item ends up without a hint.
  gtk_accelerator_parse(gtk_accelerator(hint).c_str(), &entry.key, &entry.modifiers);
  if (entry.key != 0) {
    gtk_widget_add_accelerator(entry.item, "activate", hints_, entry.key, entry.modifiers,
                               GTK_ACCEL_VISIBLE);
  }
}

platform::Status GtkTrayMenu::set_accelerator(std::string_view id, const std::string& hint) {
  Entry* entry = find(id);
  if (entry == nullptr) return platform::fail("no menu item " + std::string(id));
  show_hint(*entry, hint);
  return {};
}

platform::Status GtkTrayMenu::set_enabled(std::string_view id, bool enabled) {
  Entry* entry = find(id);
  if (entry == nullptr) return platform::fail("no menu item " + std::string(id));
  gtk_widget_set_sensitive(entry->item, enabled ? TRUE : FALSE);
  return {};
}

platform::Status GtkTrayMenu::set_checked(std::string_view id, bool checked) {
  Entry* entry = find(id);
  if (entry == nullptr) return platform::fail("no menu item " + std::string(id));
  if (!GTK_IS_CHECK_MENU_ITEM(entry->item)) {
    return platform::fail("menu item " + std::string(id) + " has no check mark");
  }
  // GTK emits "activate" from within the call below when the state changes. The flag keeps the
  // item's handler from reporting that as the user's choice, and can be cleared as soon as the
  // call returns.
  setting_check_ = true;
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(entry->item), checked ? TRUE : FALSE);
  setting_check_ = false;
  return {};
}

}  // namespace inkveil::gtk
