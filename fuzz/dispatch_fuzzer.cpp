// Feeds arbitrary page messages through the bridge: nothing may crash, every call answers.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "shell/app_state.h"
#include "shell/application.h"
#include "shell/windows.h"
#include "tests/fake/fake_desktop.h"

namespace {

constexpr const char* kSenders[] = {"main", "cursor-highlight", "cursor-circle-highlight",
                                    "timer-toast", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static inkveil::fake::TempDir home;
  inkveil::fake::FakeDesktop desktop(home.path() / "data");
  desktop.add_window(inkveil::main_window_config());
  inkveil::Application app(desktop);

  const std::string sender = kSenders[data[0] % std::size(kSenders)];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  // The GTK layer hands over {cmd, args} exactly like this.
  const auto message = inkveil::bridge::json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return 0;
  const auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return 0;
  const auto args = message.value("args", inkveil::bridge::json::object());

  bool answered = false;
  app.handle({sender, cmd->get<std::string>(), args},
             [&](const inkveil::platform::Result<inkveil::bridge::json>&) { answered = true; });
  // Store commands answer from their worker, through the main loop.
  app.state().workspace->wait_idle();
  desktop.run_posted();
  for (auto& dialog : desktop.dialogs_) dialog.answer(size % 2 == 0);
  if (!answered && desktop.dialogs_.empty()) __builtin_trap();
  return 0;
}
