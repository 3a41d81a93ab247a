/*
 * Keeps the user's answer on desktop keybindings and brings the desktop's entries in line with it.
 * The answer is read from its file on construction; start() then either asks, rewrites the entries
 * or does nothing. The dialog and the settings switch both end in set_enabled(), which writes the
 * entries first and keeps the answer only if that worked.
 */
#include "shell/desktop_keybinding_consent.h"

#include "core/atomic_file.h"
#include "core/bridge/json.h"
#include "shell/desktop_bindings.h"

namespace inkveil {
namespace {

constexpr std::size_t kReadLimit = 4096;

// true/false when the file holds an answer; nullopt when there is none (or it is unreadable:
// asking again loses nothing).
std::optional<bool> read_answer(const std::filesystem::path& file) {
  const auto text = read_file(file, kReadLimit);
  if (!text) return std::nullopt;
  // Parsing with exceptions off gives a discarded value for broken JSON, which is not an object,
  // so the next check catches it too.
  const auto document = bridge::json::parse(*text, nullptr, false);
  if (!document.is_object()) return std::nullopt;
  const auto found = document.find("gnome_keybindings");
  if (found == document.end() || !found->is_boolean()) return std::nullopt;
  return found->get<bool>();
}

}  // namespace

DesktopKeybindingConsent::DesktopKeybindingConsent(std::filesystem::path file, std::string program,
                                                   Hooks hooks)
    : file_(std::move(file)),
      program_(std::move(program)),
      hooks_(std::move(hooks)),
      answer_(read_answer(file_)) {}

std::vector<platform::DesktopKeybinding> DesktopKeybindingConsent::entries() const {
  std::vector<platform::DesktopKeybinding> out;
  const auto& bindings = hooks_.bindings();
  for (const auto& action : kShortcutActions) {
    const auto bound = bindings.find(action.id);
    auto command = shortcut_command(action.id, program_);
    // Leaves out shortcuts without a combination or without a remote option, for which
    // shortcut_command gives "".
    if (bound == bindings.end() || bound->second.empty() || command.empty()) continue;
    out.push_back({.id = std::string(action.id),
                   .title = std::string(action.title),
                   .accelerator = bound->second,
                   .command = std::move(command)});
  }
  return out;
}

platform::Status DesktopKeybindingConsent::keep(bool enabled) {
  bridge::json document{{"gnome_keybindings", enabled}};
  // The file comes first: if it cannot be written, answer_ keeps its old value and enabled() does
  // not report an answer that would be lost on the next start.
  if (auto written = write_file_atomically(file_, document.dump(2)); !written) return written;
  answer_ = enabled;
  return {};
}

// A kept yes rewrites the entries, since the shortcuts or the program's path may differ from the
// last run; a kept no does nothing.
void DesktopKeybindingConsent::start() {
  if (answer_) {
    if (*answer_) shortcuts_changed();
    return;
  }
  hooks_.ask(
      {.message = "GNOME runs global shortcuts for Wayland windows only from its own keyboard "
                  "settings. Add Inkveil's shortcuts there (named \"Inkveil: …\")? You can "
                  "change this in Settings → Shortcuts.",
       .title = "Inkveil shortcuts in GNOME",
       .kind = "info",
       .accept_label = "Add them",
       .reject_label = "Not now"},
      [self = shared_from_this()](bool accepted) { (void)self->set_enabled(accepted); });
}

platform::Status DesktopKeybindingConsent::set_enabled(bool enabled) {
  // Switching off writes an empty list.
  if (auto written = hooks_.write(enabled ? entries() : std::vector<platform::DesktopKeybinding>{});
      !written) {
    return written;
  }
  return keep(enabled);
}

void DesktopKeybindingConsent::shortcuts_changed() {
  if (enabled()) (void)hooks_.write(entries());
}

}  // namespace inkveil
