/*
 * Turns a request path into a slash-separated name and picks a content type from that name's
 * ending. The path is cut at its query or fragment, percent-decoded once as a whole, then checked
 * segment by segment, so the checks see the same characters the returned name holds. Both steps
 * work on text alone and touch no file system.
 */
#include "core/asset_path.h"

#include <array>
#include <utility>

namespace inkveil {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percent_decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out.push_back(in[i]);
      continue;
    }
    // Both hex digits must be present: "%4" has size 2, so 0 + 2 >= 2 refuses it, while "%41"
    // passes and becomes "A".
    if (i + 2 >= in.size()) return std::nullopt;
    const int hi = hex_value(in[i + 1]);
    const int lo = hex_value(in[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

std::optional<std::string> asset_name_for_path(std::string_view uri_path) {
  // Cut before decoding, so an escaped "%3F" stays in the name as "?" instead of starting a query.
  if (const auto cut = uri_path.find_first_of("?#"); cut != std::string_view::npos) {
    uri_path = uri_path.substr(0, cut);
  }
  auto decoded = percent_decode(uri_path);
  if (!decoded) return std::nullopt;
  std::string_view path = *decoded;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return std::string("index.html");

  std::string name;
  std::size_t start = 0;
  // The <= gives a trailing slash one more, empty segment: "a/" is refused, not read as "a".
  while (start <= path.size()) {
    const auto end = std::min(path.find('/', start), path.size());
    const auto segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    for (const char c : segment) {
      // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and be
      // refused as control characters.
      if (c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    }
    if (!name.empty()) name.push_back('/');
    name.append(segment);
    start = end + 1;
  }
  return name;
}

std::string_view content_type_for(std::string_view asset_name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
      {".map", "application/json"},
  }};
  // The match is case-sensitive, so "A.PNG" gets the fallback type.
  for (const auto& [suffix, type] : kTypes) {
    if (ends_with(asset_name, suffix)) return type;
  }
  return "application/octet-stream";
}

}  // namespace inkveil
