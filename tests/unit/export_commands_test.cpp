// Drawings out of the app: the clipboard and save commands over the fake desktop, writing real
// files in a temp folder.
#include "shell/export_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "core/base64.h"
#include "shell/application.h"
#include "shell/windows.h"
#include "tests/fake/fake_desktop.h"

namespace inkveil {
namespace {

using nlohmann::json;

// Twelve bytes are too few for a whole PNG. The commands accept them all the same, so their check
// does not decode the picture.
const std::vector<std::uint8_t> kPng{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so a missing export shows up as a failed comparison.
std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The members depend on their order: the folder comes before the desktop that uses it, and the
// window before the application. They are destroyed the other way round, so the application goes
// first.
class Export : public ::testing::Test {
 protected:
  fake::TempDir home;
  fake::FakeDesktop desktop{home.path()};
  fake::FakeWindow& overlay = desktop.add_window(main_window_config());
  Application app{desktop};
  // Two levels: empty means no answer yet, and a held Result is a success or an error. So "answer
  // && !*answer" reads as answered with an error, which is different from not answered.
  std::optional<platform::Result<json>> answer;

  // Clears the last answer first, so that a command which stays silent cannot pass on an earlier
  // one. The callback may run during handle() or later, once a dialog is answered.
  void send(const std::string& command, json args, const std::string& sender = "main") {
    answer.reset();
    app.handle({sender, command, std::move(args)},
               [this](platform::Result<json> r) { answer = std::move(r); });
  }
  // The save dialog's answer, then the command's.
  platform::Result<json> choose(std::optional<std::filesystem::path> path) {
    EXPECT_EQ(desktop.saves_.size(), 1U);
    // The ASSERT macros return nothing and cannot be used in a function with a result, so the
    // empty queue is caught by hand before front() is called.
    if (desktop.saves_.empty()) return platform::fail("no dialog");
    auto pending = std::move(desktop.saves_.front());
    // Off the queue before its callback runs, so saves_ holds just the dialogs still open.
    desktop.saves_.pop_front();
    pending.chosen(std::move(path));
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(platform::fail("no answer"));
  }
};

TEST(Base64, DecodesWhatItEncodesAndRefusesTheRest) {
  // Lengths 0 to 4 go through each kind of padding: "f" becomes "Zg==", "fo" becomes "Zm8=" and
  // "foo" becomes "Zm9v". The last text is given its length because it contains a zero byte.
  for (const std::string& text :
       std::vector<std::string>{"", "f", "fo", "foo", "foob", std::string("\xff\x00\x7f", 3)}) {
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    EXPECT_EQ(base64_decode(base64_encode(bytes)).value(), bytes) << text;
  }
  // Decoding is strict: a length that is not a multiple of four, a line break, a character outside
  // the alphabet and misplaced padding are each refused.
  for (const char* bad : {"Zg=", "Zm9v\n", "Zm9*", "Z===", "=Zm9"}) {
    EXPECT_FALSE(base64_decode(bad)) << bad;
  }
}

TEST(ExportFileName, MakesATitleASafeNameWithItsExtension) {
  // The name is cut at 120 bytes without splitting a character: 119 x's and a two-byte letter
  // would make 121, so the whole letter goes and 119 x's remain. In "../../etc/passwd" the slashes
  // become dashes, and the dots and dashes in front are dropped. An extension already there, in
  // either case, is not added again.
  const std::pair<std::string, std::string> cases[] = {
      {"Quarterly review", "Quarterly review.png"},
      {"../../etc/passwd", "etc-passwd.png"},
      {"a/b\\c", "a-b-c.png"},
      {"Page 12/18/2026, 3:07:45 PM", "Page 12-18-2026 3-07-45 PM.png"},
      {"a*b?c\"d<e>f|g", "a-b-c-d-e-f-g.png"},
      {std::string("line\nbreak\0x", 12), "line-break-x.png"},
      {"  ", "Untitled.png"},
      {".hidden", "hidden.png"},
      {"", "Untitled.png"},
      {"shot.PNG", "shot.PNG"},
      {std::string(200, 'x'), std::string(120, 'x') + ".png"},
      {std::string(119, 'x') + "\xc3\xa9", std::string(119, 'x') + ".png"},
  };
  for (const auto& [title, name] : cases) EXPECT_EQ(export_file_name(title, "png"), name) << title;
}

TEST_F(Export, CopiesAPngToTheClipboardAndRefusesAnythingElse) {
  send("copy_image_to_clipboard", {{"png", base64_encode(kPng)}});
  ASSERT_TRUE(answer && *answer);
  EXPECT_EQ(desktop.clipboard_written, kPng);

  const std::vector<std::uint8_t> gif{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0};
  const std::pair<json, std::string> refused[] = {
      {json::object(), "png"},
      {{{"png", "not base64!"}}, "not base64"},
      {{{"png", base64_encode(gif)}}, "not a PNG image"},
  };
  for (const auto& [args, error] : refused) {
    // Without this, the picture from the successful copy above would still be there and the check
    // for an empty clipboard would fail.
    desktop.clipboard_written.clear();
    send("copy_image_to_clipboard", args);
    ASSERT_TRUE(answer && !*answer) << args.dump();
    EXPECT_NE(answer->error().find(error), std::string::npos) << answer->error();
    EXPECT_TRUE(desktop.clipboard_written.empty());
  }

  desktop.clipboard_write_error = "no display";
  send("copy_image_to_clipboard", {{"png", base64_encode(kPng)}});
  ASSERT_TRUE(answer && !*answer);
  EXPECT_EQ(answer->error(), "no display");
}

TEST_F(Export, SavesWhereTheUserChoseAndAnswersThePath) {
  const auto target = home.path() / "out.png";
  send("save_export", {{"format", "png"}, {"name", "Review / Q3"}, {"data", base64_encode(kPng)}});
  ASSERT_EQ(desktop.saves_.size(), 1U);
  // Refers to the dialog at the front of the queue, which choose() removes, so it is read before
  // that call.
  const auto& request = desktop.saves_.front().request;
  EXPECT_EQ(request.name, "Review - Q3.png");
  EXPECT_EQ(request.folder, desktop.pictures);
  EXPECT_EQ(request.pattern, "*.png");
  EXPECT_FALSE(answer) << "no answer before the dialog's";
  EXPECT_EQ(choose(target).value(), json(target.string()));
  EXPECT_EQ(read_all(target), std::string(kPng.begin(), kPng.end()));

  const auto svg = home.path() / "out.svg";
  send("save_export", {{"format", "svg"}, {"name", "p"}, {"data", "<svg xmlns=\"x\"/>"}});
  EXPECT_EQ(choose(svg).value(), json(svg.string()));
  EXPECT_EQ(read_all(svg), "<svg xmlns=\"x\"/>");

  send("save_export", {{"format", "svg"}, {"name", "p"}, {"data", "<svg/>"}});
  // Cancelling is a success with null as its value, not an error, so the page can tell it from a
  // failed save.
  EXPECT_EQ(choose(std::nullopt).value(), json(nullptr)) << "cancelled: nothing written";
}

TEST_F(Export, RefusesBadDataBeforeAskingAndReportsWriteFailures) {
  // The second entry is valid base64 but not a PNG, so it gets past decoding and fails on the
  // content. The last one has good data and is refused for its missing name.
  const std::pair<json, std::string> refused[] = {
      {{{"format", "gif"}, {"name", "p"}, {"data", ""}}, "format must be"},
      {{{"format", "png"}, {"name", "p"}, {"data", "PHN2Zy8+"}}, "not a PNG image"},
      {{{"format", "svg"}, {"name", "p"}, {"data", "<html>"}}, "not an SVG image"},
      {{{"format", "svg"}, {"data", "<svg/>"}}, "name"},
  };
  for (const auto& [args, error] : refused) {
    send("save_export", args);
    ASSERT_TRUE(answer && !*answer) << args.dump();
    EXPECT_NE(answer->error().find(error), std::string::npos) << answer->error();
  }
  EXPECT_TRUE(desktop.saves_.empty()) << "no dialog for data that cannot be saved";

  // Opening a FIFO for writing normally waits until someone reads from it, and nobody does here.
  // The save has to notice what the target is, or this test would hang.
  const auto fifo = home.path() / "pipe.svg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  send("save_export", {{"format", "svg"}, {"name", "p"}, {"data", "<svg/>"}});
  const auto failed = choose(fifo);
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("FIFO"), std::string::npos) << failed.error();
  EXPECT_TRUE(std::filesystem::is_fifo(fifo)) << "the FIFO is left as it was";

  send("save_export", {{"format", "svg"}, {"name", "p"}, {"data", "<svg/>"}});
  const auto missing = choose(home.path() / "no-such-folder" / "a.svg");
  EXPECT_FALSE(missing);
}

TEST_F(Export, IsTheOverlaysAlone) {
  // The arguments are the ones the overlay succeeds with, so the sender alone is the reason for
  // the refusal.
  for (const char* sender : {"timer-toast", "cursor-highlight"}) {
    send("copy_image_to_clipboard", {{"png", base64_encode(kPng)}}, sender);
    ASSERT_TRUE(answer && !*answer) << sender;
    send("save_export", {{"format", "svg"}, {"name", "p"}, {"data", "<svg/>"}}, sender);
    ASSERT_TRUE(answer && !*answer) << sender;
  }
  EXPECT_TRUE(desktop.clipboard_written.empty());
  EXPECT_TRUE(desktop.saves_.empty());
}

}  // namespace
}  // namespace inkveil
