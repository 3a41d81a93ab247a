/*
 * Decides whether a URL may be opened and, if not, says why. Hidden characters are looked for
 * first, in the raw text and then in its percent-decoded form, so the later steps work on text
 * already free of them. The scheme then picks the remaining check: a host without user info for
 * web links, a limited set of query fields for mailto:, and a non-empty number for tel:. The first
 * problem found becomes the error.
 */
#include "core/bridge/url_policy.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>

#include "core/bridge/printable.h"

namespace inkveil::bridge {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(),
                         [](char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX sequences decoded; a malformed one is kept as it is.
std::string percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        // Two hex digits make one byte: %41 gives 4 * 16 + 1 = 65, the letter A.
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// The reason text hides something, or nullopt. Bytes that are not UTF-8 only pass when decoded
// from an escape (a legacy query may carry Latin-1).
std::optional<std::string_view> hidden_character(std::string_view text, bool raw) {
  std::size_t offset = 0;
  while (offset < text.size()) {
    const auto c = next_utf8(text, offset);
    if (!c) {
      if (raw) return "it is not valid UTF-8";
      // next_utf8 has already moved past the bad byte, so the loop still advances.
      continue;
    }
    // A raw space is refused, but %20 passes once decoded; tabs and line breaks fall to the
    // control check below in both forms.
    if (*c == ' ' && raw) return "it contains whitespace";
    if (*c < 0x20 || (*c >= 0x7f && *c <= 0x9f)) return "it contains a control character";
    if (is_hidden_character(*c)) return "it contains a bidirectional formatting character";
  }
  return std::nullopt;
}

std::optional<std::string_view> web_url_problem(std::string_view rest) {
  if (rest.size() <= 2 || !rest.starts_with("//") || rest[2] == '/') return "it names no host";
  // The authority ends at the first slash, question mark or hash, so an @ later in the path or
  // query is allowed: "//a.org/@b" gives "a.org". With no such character the length is larger than
  // the text and substr stops at its end.
  const auto authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
  if (authority.find('@') != std::string_view::npos) return "it carries user info";
  if (authority.find('\\') != std::string_view::npos) return "its host is malformed";
  return std::nullopt;
}

std::optional<std::string> mailto_problem(std::string_view rest) {
  if (rest.empty()) return "it names no address";
  const auto question = rest.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  constexpr std::array<std::string_view, 5> kAllowed = {"subject", "body", "cc", "bcc", "to"};
  auto query = rest.substr(question + 1);
  while (!query.empty()) {
    const auto amp = query.find('&');
    const auto field = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (field.empty()) continue;
    // The key is decoded and lower-cased before the comparison, so neither %61ttach nor ATTACH
    // gets by as a different spelling of attach. A field without "=" counts as a key as a whole.
    const auto key = lower(percent_decoded(field.substr(0, field.find('='))));
    if (std::ranges::find(kAllowed, key) == kAllowed.end()) {
      return "its query names \"" + printable(key) + "\" (only subject, body, cc, bcc, to)";
    }
  }
  return std::nullopt;
}

}  // namespace

platform::Status check_openable_url(std::string_view url) {
  const auto refuse = [url](std::string_view why) {
    return platform::fail("not allowed to open url " + printable(url) + ": " + std::string(why));
  };
  if (url.empty()) return refuse("it is empty");
  if (const auto why = hidden_character(url, true)) return refuse(*why);
  // An escape such as %0A is three ordinary characters in the raw text, so its meaning shows only
  // after decoding.
  if (const auto why = hidden_character(percent_decoded(url), false)) {
    return refuse(std::string(*why) + " (percent-encoded)");
  }
  const auto colon = url.find(':');
  // Without a colon the whole text lands here as the scheme, and the test below refuses it by the
  // missing colon.
  const auto scheme = lower(url.substr(0, colon));
  const auto rest = colon == std::string_view::npos ? std::string_view{} : url.substr(colon + 1);
  if (colon == std::string_view::npos ||
      (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "tel")) {
    return refuse("only mailto:, tel:, http: and https: links open");
  }
  if (scheme == "tel") {
    if (rest.empty()) return refuse("it names no number");
    return {};
  }
  if (scheme == "mailto") {
    if (const auto why = mailto_problem(rest)) return refuse(*why);
    return {};
  }
  if (const auto why = web_url_problem(rest)) return refuse(*why);
  return {};
}

}  // namespace inkveil::bridge
