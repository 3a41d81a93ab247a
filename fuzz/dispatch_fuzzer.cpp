// Feeds arbitrary page messages through the real decoder and the bridge: nothing may crash,
// every message is refused with a reason or answered.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/bridge/page_message.h"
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
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  // The decoder the GTK layer uses; the claimed command is the one the size limit starts from.
  const auto limit_of = [&app](std::string_view command) {
    return app.message_size_limit(command);
  };
  const auto claimed = size % 3 == 0 ? std::string_view("save_page") : std::string_view{};
  const auto call = inkveil::bridge::decode_page_message(text, claimed, sender, limit_of);
  if (!call) {
    if (call.error().empty()) __builtin_trap();
    return 0;
  }
  bool answered = false;
  app.handle(*call,
             [&](const inkveil::platform::Result<inkveil::bridge::json>&) { answered = true; });
  // Store commands answer from their worker, through the main loop.
  app.state().workspace->wait_idle();
  desktop.run_posted();
  for (auto& dialog : desktop.dialogs_) dialog.answer(size % 2 == 0);
  if (!answered && desktop.dialogs_.empty()) __builtin_trap();
  return 0;
}
