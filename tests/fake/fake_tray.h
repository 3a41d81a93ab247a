// The tray, its menu and child processes of the fake desktop (header-only, so every target that
// builds the fake gets them). Every change is also written to the desktop's journal, so tests
// can check the order of work across all of them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace inkveil::fake {

using Journal = std::vector<std::string>;

// Keeps a menu's entries in one flat map keyed by id, so a test reaches an entry of a nested
// submenu the same way as a top-level one. The setters change that map and add a line to the
// journal; an unknown id returns an error and leaves both as they were. description_ stays as
// built, so later changes show only in items_.
class FakeMenu final : public platform::Menu {
 public:
  struct Item {
    std::string text;
    bool enabled = true;
    std::string accelerator;
    bool checked = false;
  };

  // The address of this object goes into the caller's slot, which lets the slot's owner reach the
  // menu without owning it. The slot is written again on destruction, so it must outlive the menu.
  FakeMenu(const std::vector<platform::MenuItem>& items,
           std::function<void(const std::string&)> on_select, std::shared_ptr<Journal> journal,
           FakeMenu** slot)
      : description_(items),
        on_select_(std::move(on_select)),
        journal_(std::move(journal)),
        slot_(slot) {
    add(items);
    *slot_ = this;
  }
  ~FakeMenu() override {
    // A replacement may be built before the old menu is destroyed, and then the slot already names
    // the new one. Clearing it without this test would lose the live menu.
    if (*slot_ == this) *slot_ = nullptr;
  }
  FakeMenu(const FakeMenu&) = delete;
  FakeMenu& operator=(const FakeMenu&) = delete;

  platform::Status set_text(std::string_view id, const std::string& text) override {
    const auto it = items_.find(id);
    if (it == items_.end()) return platform::fail("no menu item " + std::string(id));
    it->second.text = text;
    journal_->push_back("menu text " + std::string(id) + " " + text);
    return {};
  }
  platform::Status set_enabled(std::string_view id, bool enabled) override {
    const auto it = items_.find(id);
    if (it == items_.end()) return platform::fail("no menu item " + std::string(id));
    it->second.enabled = enabled;
    journal_->push_back("menu " + std::string(enabled ? "enable " : "disable ") + std::string(id));
    return {};
  }

  platform::Status set_checked(std::string_view id, bool checked) override {
    const auto it = items_.find(id);
    if (it == items_.end()) return platform::fail("no menu item " + std::string(id));
    // The lookup comes first, so an unknown id and an entry built without a check mark give
    // different errors.
    if (!checkable_.contains(it->first))
      return platform::fail("menu item " + std::string(id) + " has no check mark");
    it->second.checked = checked;
    journal_->push_back("menu " + std::string(checked ? "check " : "uncheck ") + std::string(id));
    return {};
  }

  platform::Status set_accelerator(std::string_view id, const std::string& hint) override {
    const auto it = items_.find(id);
    if (it == items_.end()) return platform::fail("no menu item " + std::string(id));
    it->second.accelerator = hint;
    journal_->push_back("menu accelerator " + std::string(id) + " " + hint);
    return {};
  }

  // As the user choosing the item.
  void select(const std::string& id) const { on_select_(id); }
  // Throws std::out_of_range for an unknown id, where the setters return an error.
  [[nodiscard]] const Item& item(const std::string& id) const { return items_.at(id); }

  std::vector<platform::MenuItem> description_;  // as built
  std::map<std::string, Item, std::less<>> items_;

 private:
  // Recursion ends at an entry with an empty submenu. An entry that opens a submenu is stored
  // under its own id as well as its children, and if an id occurs twice the later entry replaces
  // the earlier one.
  void add(const std::vector<platform::MenuItem>& items) {
    for (const auto& entry : items) {
      if (entry.separator) continue;
      items_[entry.id] = Item{entry.label, entry.enabled, entry.accelerator, entry.checked};
      if (entry.checkable) checkable_.insert(entry.id);
      add(entry.submenu);
    }
  }

  std::set<std::string, std::less<>> checkable_;
  std::function<void(const std::string&)> on_select_;
  std::shared_ptr<Journal> journal_;
  FakeMenu** slot_;
};

class FakeTray final : public platform::Tray {
 public:
  FakeTray(const platform::Image& icon, std::optional<platform::ScreenRect> rect,
           std::shared_ptr<Journal> journal, FakeTray** slot)
      : icons_{icon}, rect_(rect), journal_(std::move(journal)), slot_(slot) {
    *slot_ = this;
  }
  ~FakeTray() override {
    if (*slot_ == this) *slot_ = nullptr;
  }
  FakeTray(const FakeTray&) = delete;
  FakeTray& operator=(const FakeTray&) = delete;

  platform::Status set_title(const std::string& text) override {
    // The condition tests the optional, not the Status inside it: a value means a failure was
    // requested, and returning here leaves title and journal untouched.
    if (auto failed = fails("title")) return *failed;
    // An empty text still counts as a title; only remove_title brings back the state without one.
    title_ = text;
    journal_->push_back("tray title " + text);
    return {};
  }
  platform::Status remove_title() override {
    if (auto failed = fails("remove_title")) return *failed;
    title_.reset();
    journal_->push_back("tray remove_title");
    return {};
  }
  platform::Status set_icon(const platform::Image& icon) override {
    if (auto failed = fails("icon")) return *failed;
    icons_.push_back(icon);
    // The journal gets only the size, such as "tray icon 32x32"; to compare pixels, look at
    // icons_, whose last element is the current icon.
    journal_->push_back("tray icon " + std::to_string(icon.width) + "x" +
                        std::to_string(icon.height));
    return {};
  }
  std::optional<platform::ScreenRect> screen_rect() const override { return rect_; }

  // Operation ("title", "remove_title", "icon") → the error it fails with, changing nothing.
  std::map<std::string, std::string> failures;
  std::optional<std::string> title_;    // none: no title shown
  std::vector<platform::Image> icons_;  // every icon shown, the first at creation
  std::optional<platform::ScreenRect> rect_;

 private:
  // Looks the operation up at each call, so a test can add or erase an entry in failures midway
  // and the next call follows it.
  std::optional<platform::Status> fails(const std::string& operation) const {
    const auto it = failures.find(operation);
    if (it == failures.end()) return std::nullopt;
    return platform::Status(platform::fail(it->second));
  }

  std::shared_ptr<Journal> journal_;
  FakeTray** slot_;
};

// Shared between the process handle and whoever else holds the record, so a test can still read it
// once the handle is gone.
struct SpawnedProcess {
  std::vector<std::string> argv;
  bool killed = false;
  bool ended = false;  // killed, or ended on its own (a test sets it)
};

class FakeProcess final : public platform::Process {
 public:
  FakeProcess(std::shared_ptr<SpawnedProcess> record, std::shared_ptr<Journal> journal)
      : record_(std::move(record)), journal_(std::move(journal)) {}

  platform::Status kill() override {
    // Covers a second kill as well as a process that ended by itself; in the latter case killed
    // stays false, which tells the two apart.
    if (record_->ended) return platform::fail("No such process");
    record_->killed = record_->ended = true;
    // Needs a non-empty argv, since front() on an empty vector is undefined.
    journal_->push_back("kill " + record_->argv.front());
    return {};
  }

 private:
  std::shared_ptr<SpawnedProcess> record_;
  std::shared_ptr<Journal> journal_;
};

}  // namespace inkveil::fake
