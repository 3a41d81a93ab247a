// The overlay page's way to what the system clipboard holds for a paste, over the fake desktop's
// clipboard; and how the clipboard's text targets are chosen and decoded.
#include <gtest/gtest.h>

#include "core/base64.h"
#include "platform/gtk/clipboard_text.h"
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
    app.handle({sender, "read_clipboard", json::object()},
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
  EXPECT_EQ(call().value(), (json{{"kind", "image"}, {"type", "image/png"}, {"data", "iVBORw=="}}));

  desktop.clipboard = platform::ClipboardContents{};
  EXPECT_EQ(call().value(), (json{{"kind", "empty"}})) << "nothing to insert, no error";
}

TEST_F(Clipboard, HandsTheTextToTheOverlay) {
  desktop.clipboard = platform::ClipboardText{"Quarterly numbers ✓"};
  EXPECT_EQ(call().value(), (json{{"kind", "text"}, {"text", "Quarterly numbers ✓"}}));
}

TEST_F(Clipboard, RefusesImagesOverTheLimitAndOtherWindows) {
  desktop.clipboard =
      platform::ClipboardImage{"image/png", std::vector<std::uint8_t>(kMaxClipboardImageBytes + 1)};
  const auto refused = call();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "the image on the clipboard is larger than 20 MiB");

  desktop.clipboard = platform::ClipboardImage{"image/png", {1, 2, 3}};
  for (const char* sender : {"timer-toast", "cursor-highlight"}) {
    EXPECT_FALSE(call(sender)) << sender;
  }
  EXPECT_EQ(std::ranges::count(desktop.journal(), std::string("read clipboard")), 1)
      << "other windows never reach the clipboard";
}

TEST_F(Clipboard, RefusesTextOverTheLimitWhole) {
  static_assert(kMaxClipboardTextBytes * 16 <= bridge::kLargeMessageBytes,
                "pasted text escaped twice, in a text element twice, fits one large message");
  desktop.clipboard = platform::ClipboardText{std::string(kMaxClipboardTextBytes, 'x')};
  const auto at_limit = call();
  ASSERT_TRUE(at_limit) << at_limit.error();
  EXPECT_EQ(at_limit->at("text").get_ref<const std::string&>().size(), kMaxClipboardTextBytes);

  desktop.clipboard = platform::ClipboardText{std::string(kMaxClipboardTextBytes + 1, 'x')};
  const auto refused = call();
  ASSERT_FALSE(refused) << "no part of it is handed over";
  EXPECT_EQ(refused.error(), "the text on the clipboard is larger than 4 MiB");
}

TEST_F(Clipboard, TakesADrawingUpToItsOwnLimit) {
  static_assert(kMaxClipboardDrawingBytes * 2 <= bridge::kLargeMessageBytes,
                "a pasted drawing, escaped once more in the message, fits one large message");
  const std::string head = " {\n  \"type\" : \"excalidraw/clipboard\",\"elements\":[";
  auto drawing = [&](std::size_t size) {
    std::string text = head + std::string(size - head.size() - 2, ' ') + "]}";
    return platform::ClipboardText{text};
  };
  desktop.clipboard = drawing(kMaxClipboardTextBytes * 2);
  const auto taken = call();
  ASSERT_TRUE(taken) << taken.error();
  EXPECT_EQ(taken->at("text").get_ref<const std::string&>().size(), kMaxClipboardTextBytes * 2);

  desktop.clipboard = drawing(kMaxClipboardDrawingBytes + 1);
  const auto refused = call();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "the text on the clipboard is larger than 16 MiB");

  for (const std::string_view other :
       {R"({"type":"excalidraw/clipboardx"})", R"({"kind":"excalidraw/clipboard"})",
        R"("type":"excalidraw/clipboard")", R"({"type""excalidraw/clipboard"})", "{", ""}) {
    EXPECT_FALSE(is_canvas_clipboard(other)) << other;
  }
}

TEST(ClipboardText, PrefersUtf8TargetsInOrder) {
  using V = std::vector<std::string>;
  EXPECT_EQ(gtk::choose_text_target(V{"TARGETS", "STRING", "UTF8_STRING"}), "UTF8_STRING");
  EXPECT_EQ(gtk::choose_text_target(V{"text/plain", "text/plain;charset=utf-8"}),
            "text/plain;charset=utf-8");
  EXPECT_EQ(gtk::choose_text_target(V{"STRING", "text/plain"}), "text/plain");
  EXPECT_EQ(gtk::choose_text_target(V{"TARGETS", "STRING"}), "STRING");
  EXPECT_EQ(gtk::choose_text_target(V{"TARGETS", "image/png", "text/html"}), "");
}

TEST(ClipboardText, DecodesEachTargetsCharset) {
  const std::string latin1 = "caf\xe9 \xb5";  // café µ in Latin-1
  EXPECT_EQ(gtk::text_of_target("STRING", latin1), "café µ");
  EXPECT_EQ(gtk::text_of_target("text/plain", latin1), "café µ") << "not UTF-8: Latin-1";
  EXPECT_EQ(gtk::text_of_target("text/plain", "café"), "café") << "UTF-8 stays";
  EXPECT_EQ(gtk::text_of_target("UTF8_STRING", "café µ"), "café µ");
  EXPECT_EQ(gtk::text_of_target("UTF8_STRING",
                                "a\xff"
                                "b"),
            "a\xef\xbf\xbd"
            "b")
      << "an invalid sequence becomes U+FFFD";
  EXPECT_EQ(gtk::text_of_target("text/plain;charset=utf-8", std::string("two\0", 4)), "two")
      << "a NUL terminator is dropped";
}

}  // namespace
}  // namespace inkveil
