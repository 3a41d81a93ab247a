/*
 * Takes a page image from the overlay page and puts it on the clipboard or into a file the user
 * picks. Both commands decode and check their data before touching the desktop, so bad input is
 * answered with an error and no dialog. Saving goes on after the handler has returned: the
 * dialog's callback holds the bytes and the reply, and answers once the user has chosen or
 * cancelled.
 */
#include "shell/export_commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/atomic_file.h"
#include "core/base64.h"
#include "core/bridge/args.h"

namespace inkveil {
namespace {

using bridge::Access;
using bridge::Args;
using bridge::Call;
using bridge::json;
using bridge::MessageSize;
using bridge::Reply;
using bridge::then;

// Applies before the extension is added, so a name cut to 120 bytes can grow to 124 with ".png".
constexpr std::size_t kMaxNameBytes = 120;

// Decodes the base64 argument named key and checks the PNG signature. Each error names the command
// and the argument, so the page can tell which value was refused.
platform::Result<std::vector<std::uint8_t>> png_argument(const Call& call, std::string_view key) {
  return then(Args(call.name, call.args).string(key),
              [&](const std::string& data) -> platform::Result<std::vector<std::uint8_t>> {
                auto bytes = base64_decode(data);
                if (!bytes)
                  return platform::fail(std::string(call.name) + ": " + std::string(key) + " is " +
                                        bytes.error());
                if (!is_png(*bytes))
                  return platform::fail(std::string(call.name) + ": " + std::string(key) +
                                        " is not a PNG image");
                return bytes;
              });
}

// Compares without regard to case and wants the dot as well: "a.PNG" ends with "png", "apng" does
// not. The size check keeps the substr offset from wrapping below zero.
bool ends_with_extension(std::string_view name, std::string_view extension) {
  if (name.size() < extension.size() + 1) return false;
  const auto tail = name.substr(name.size() - extension.size() - 1);
  return tail[0] == '.' &&
         std::equal(extension.begin(), extension.end(), tail.begin() + 1, [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

// The file a save writes: PNG bytes or SVG text, checked before any dialog opens.
struct ExportFile {
  std::string extension;
  std::string filter_name;
  std::string bytes;
};

// PNG data arrives as base64 and SVG data as plain text; both leave as raw bytes, so the save step
// needs no case for the format.
platform::Result<ExportFile> export_file(const Call& call) {
  const Args args(call.name, call.args);
  return then(
      args.string("format"), [&](const std::string& format) -> platform::Result<ExportFile> {
        if (format == "png") {
          return then(png_argument(call, "data"), [](const std::vector<std::uint8_t>& png) {
            return platform::Result<ExportFile>(
                ExportFile{"png", "PNG image", std::string(png.begin(), png.end())});
          });
        }
        if (format == "svg") {
          return then(args.string("data"), [&](std::string text) -> platform::Result<ExportFile> {
            if (!is_svg(text))
              return platform::fail(std::string(call.name) + ": data is not an SVG image");
            return ExportFile{"svg", "SVG image", std::move(text)};
          });
        }
        return platform::fail(std::string(call.name) + ": format must be \"png\" or \"svg\"");
      });
}

}  // namespace

bool is_png(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P',  'N',  'G',
                                                          '\r', '\n', 0x1a, '\n'};
  // Strictly greater, so a bare signature with nothing after it is refused; the size test also
  // keeps std::equal from reading past the end.
  return bytes.size() > kSignature.size() &&
         std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

bool is_svg(std::string_view text) {
  // Leading whitespace is skipped, and text with nothing else is refused. Only the opening is
  // looked at: an <svg tag or an XML declaration.
  const auto start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  text.remove_prefix(start);
  return text.starts_with("<svg") || text.starts_with("<?xml");
}

// "May 5, 3:07 PM" with "png" becomes "May 5 3-07 PM.png": the comma goes and the colon turns into
// "-". The steps depend on their order: replacing characters can create leading dashes, and
// stripping them can leave nothing, so the "Untitled" fallback comes after both.
std::string export_file_name(std::string_view title, std::string_view extension) {
  std::string name;
  // Characters some file systems, shells or file managers refuse or treat specially; a comma
  // only separates ("May 5, 3:07 PM"), so it goes, and the rest become "-".
  static constexpr std::string_view kUnsafe = "/\\:*?\"<>|";
  for (const char c : title) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == ',') continue;
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 titles whole.
    name += (kUnsafe.contains(c) || byte < 0x20 || byte == 0x7f) ? '-' : c;
  }
  // Strips any leading mix of spaces, dots and dashes: "../a" has become "..-a" by now and ends up
  // as "a", while ".." leaves an empty name.
  const auto first = name.find_first_not_of(" .-");
  name = first == std::string::npos ? std::string() : name.substr(first);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.size() > kMaxNameBytes) {
    name.resize(kMaxNameBytes);
    // Never end inside a UTF-8 sequence.
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xc0U) == 0x80U) {
      name.pop_back();
    }
    // The loop above has removed the continuation bytes, so a high byte left at the end is the
    // lead byte of the cut character and goes too. With 119 ASCII bytes before a two-byte
    // character, the cut at 120 leaves only its lead byte, and the name ends at 119. A character
    // that ends exactly at the cut is dropped as well.
    if (!name.empty() && (static_cast<unsigned char>(name.back()) & 0x80U) != 0) name.pop_back();
  }
  if (name.empty()) name = "Untitled";
  // A title that already ends in the extension is not given a second one. This runs after the cut,
  // which may have removed it.
  if (!ends_with_extension(name, extension)) name += "." + std::string(extension);
  return name;
}

void add_export_commands(bridge::Dispatcher& dispatcher, platform::Desktop& desktop) {
  dispatcher.add(
      "copy_image_to_clipboard", Access::main_only,
      [&desktop](const Call& call, const Reply& reply) {
        const auto png = png_argument(call, "png");
        if (!png) {
          reply(std::unexpected(png.error()));
          return;
        }
        const auto copied = desktop.write_clipboard_image(*png);
        reply(copied ? platform::Result<json>(json(nullptr))
                     : platform::Result<json>(std::unexpected(copied.error())));
      },
      MessageSize::large);

  // Answers the saved file's path, or null when the user cancelled.
  dispatcher.add(
      "save_export", Access::main_only,
      [&desktop](const Call& call, const Reply& reply) {
        // Format, data and name are all checked before the dialog opens, so the user is not asked
        // for a place to save something that would then be refused.
        auto file = export_file(call);
        if (!file) {
          reply(std::unexpected(file.error()));
          return;
        }
        const auto name = Args(call.name, call.args).string("name");
        if (!name) {
          reply(std::unexpected(name.error()));
          return;
        }
        const platform::SaveRequest request{
            .title = "Save page as " + std::string(file->extension == "png" ? "PNG" : "SVG"),
            .folder = desktop.pictures_dir(),
            .name = export_file_name(*name, file->extension),
            .filter_name = file->filter_name,
            .pattern = "*." + file->extension,
        };
        // The request above has copied what it needs from file, so the move must stay below it.
        // The callback can run after this handler's locals are gone; sharing the file keeps the
        // bytes alive without copying them along with the callback.
        auto held = std::make_shared<ExportFile>(std::move(*file));
        desktop.choose_save_path(request, [reply, held](std::optional<std::filesystem::path> path) {
          if (!path) {
            reply(json(nullptr));
            return;
          }
          // Written atomically, so a failed save does not leave a half-written file under the
          // chosen name.
          if (auto written = write_file_atomically(*path, held->bytes); !written) {
            reply(std::unexpected(written.error()));
            return;
          }
          reply(json(path->string()));
        });
      },
      MessageSize::large);
}

}  // namespace inkveil
