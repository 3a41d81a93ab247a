// The overlay page's way to images on the system clipboard, over the fake desktop's clipboard.
#include <gtest/gtest.h>

#include "core/base64.h"
#include "shell/application.h"
#include "shell/clipboard_commands.h"
#include "shell/windows.h"
#include "tests/fake/fake_desktop.h"

namespace inkveil {
namespace {

using nlohmann::json;

class Clipboard : public ::testing::Test {
 protected:
  fake::TempDir home;
  fake::FakeDesktop desktop{home.path()};
  fake::FakeWindow& overlay = desktop.add_window(main_window_config());
  Application app{desktop};

  platform::Result<json> call(const std::string& sender = "main") {
    std::optional<platform::Result<json>> answer;
    app.handle({sender, "read_clipboard_image", json::object()},
               [&](platform::Result<json> r) { answer = r; });
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(platform::fail("no answer"));
  }
};

TEST(Base64, EncodesEveryTailLength) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xff\xfe\x00", 3), "//4A"},
  };
  for (const auto& [text, encoded] : cases) {
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    EXPECT_EQ(base64_encode(bytes), encoded) << encoded;
  }
}

TEST_F(Clipboard, HandsTheImageToTheOverlayAsTypeAndBase64) {
  desktop.clipboard = platform::ClipboardImage{"image/png", {0x89, 'P', 'N', 'G'}};
  EXPECT_EQ(call().value(), (json{{"type", "image/png"}, {"data", "iVBORw=="}}));

  desktop.clipboard = std::nullopt;
  EXPECT_EQ(call().value(), json(nullptr)) << "no image: nothing to insert, no error";
}

TEST_F(Clipboard, RefusesImagesOverTheLimitAndOtherWindows) {
  desktop.clipboard =
      platform::ClipboardImage{"image/png", std::vector<std::uint8_t>(kMaxClipboardImageBytes + 1)};
  const auto refused = call();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "the image on the clipboard is larger than " +
                                 std::to_string(kMaxClipboardImageBytes) + " bytes");

  desktop.clipboard = platform::ClipboardImage{"image/png", {1, 2, 3}};
  for (const char* sender : {"timer-toast", "cursor-highlight"}) {
    EXPECT_FALSE(call(sender)) << sender;
  }
  EXPECT_EQ(std::ranges::count(desktop.journal(), std::string("read clipboard image")), 1)
      << "other windows never reach the clipboard";
}

}  // namespace
}  // namespace inkveil
