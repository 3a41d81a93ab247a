/*
 * Turns starting at login on and off by writing, removing and reading one desktop entry in the
 * user's configuration folder. The entry's presence is the setting: nothing is cached here, so a
 * change made by another program shows at the next read. Switching on picks the Exec value,
 * creates the folder and then writes the text; reading back doesn't look at Exec.
 */
#include "shell/autostart.h"

#include <system_error>

#include "core/atomic_file.h"
#include "shell/app_context.h"

namespace inkveil {
namespace {

// A desktop entry's Exec argument: quoted when it holds a reserved character, with the four
// characters that must be escaped inside quotes escaped; "%" is doubled in any case.
std::string quote_exec_argument(std::string_view argument) {
  // The doubling runs first, since it applies with or without quotes. For example, /opt/my
  // app/a$b% becomes /opt/my app/a$b%% and then, because of the space and the $, "/opt/my
  // app/a\$b%%".
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string percent_safe;
  for (const char c : argument) {
    percent_safe += c;
    if (c == '%') percent_safe += '%';
  }
  if (percent_safe.find_first_of(kReserved) == std::string::npos) return percent_safe;
  std::string quoted = "\"";
  for (const char c : percent_safe) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

constexpr std::uintmax_t kMaxEntrySize = 64 * 1024;

// Something other than a regular file (through links) or nothing is at path.
bool occupied_by_other(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // A link whose target is gone counts as nothing there, since status follows links.
  return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  // Compares the files themselves, not their spelling, so a link on PATH to this binary matches. A
  // failed comparison counts as different, which leads to the full path.
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

std::filesystem::path autostart_path(const platform::Desktop& desktop) {
  return desktop.config_home() / "autostart" / (std::string(kAppId) + ".desktop");
}

platform::Result<std::string> autostart_exec(const platform::Desktop& desktop) {
  auto self = desktop.executable();
  if (!self) return std::unexpected(self.error());
  // The name alone isn't enough: another copy found first on PATH would be started at login
  // instead of this one.
  if (const auto on_path = desktop.find_program("inkveil"); on_path && same_file(*on_path, *self)) {
    return std::string("inkveil");
  }
  return quote_exec_argument(self->string());
}

// exec goes in as it is, so it must already be quoted, as autostart_exec returns it.
std::string autostart_entry(std::string_view exec) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         std::string(kProductName) +
         "\n"
         "Comment=Draw over anything on the screen while you present\n"
         "Icon=" +
         std::string(kAppId) +
         "\n"
         "Exec=" +
         std::string(exec) +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool get_start_at_login(const platform::Desktop& desktop) {
  const auto path = autostart_path(desktop);
  // Only a regular file of entry size is read: a FIFO there would block the main loop.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error) ||
      std::filesystem::file_size(path, error) > kMaxEntrySize || error) {
    return false;
  }
  const auto text = read_file(path, kMaxEntrySize);
  if (!text) return false;
  std::size_t start = 0;
  while (start < text->size()) {
    auto end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    // The whole line must match, so a commented "#Hidden=true" doesn't switch the entry off. A
    // last line without a newline is compared too.
    if (std::string_view(*text).substr(start, end - start) == "Hidden=true") return false;
    start = end + 1;
  }
  return true;
}

platform::Status set_start_at_login(const platform::Desktop& desktop, bool enabled) {
  const auto path = autostart_path(desktop);
  std::error_code error;
  // Checked before both branches, because remove would also delete a FIFO or an empty folder at
  // this path.
  if (occupied_by_other(path)) {
    return platform::fail(path.string() + " is not a regular file; it was left as it is");
  }
  if (!enabled) {
    // A missing file isn't an error for remove, so switching off twice succeeds.
    std::filesystem::remove(path, error);
    if (error) return platform::fail("Cannot remove " + path.string() + ": " + error.message());
    return {};
  }
  auto exec = autostart_exec(desktop);
  if (!exec) return std::unexpected(exec.error());
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) {
    return platform::fail("Cannot create " + path.parent_path().string() + ": " + error.message());
  }
  return write_file_atomically(path, autostart_entry(*exec));
}

}  // namespace inkveil
