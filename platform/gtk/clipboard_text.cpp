/*
 * Picks the text target to read from those a clipboard owner offers and converts its bytes to
 * UTF-8. The functions keep no state; the target name alone selects the decoding.
 */
#include "platform/gtk/clipboard_text.h"

#include <glib.h>

#include <algorithm>
#include <memory>

namespace inkveil::gtk {
namespace {

std::string latin1_to_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x80) {
      text.push_back(c);
    } else {
      // Latin-1 codes equal Unicode code points, so two bytes suffice: 0xE9 becomes 0xC3 0xA9.
      text.push_back(static_cast<char>(0xC0 | (code >> 6)));
      text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return text;
}

bool valid_utf8(std::string_view bytes) {
  return g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr) != FALSE;
}

std::string made_valid_utf8(std::string_view bytes) {
  if (valid_utf8(bytes)) return std::string(bytes);
  const std::unique_ptr<gchar, decltype(&g_free)> valid(
      g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())), &g_free);
  return valid ? std::string(valid.get()) : std::string();
}

}  // namespace

std::string_view choose_text_target(std::span<const std::string> offered) {
  // The outer loop runs over our preferences, so the owner's order has no effect. The returned
  // view points into kTextTargets and stays valid after offered is gone.
  for (const std::string_view target : kTextTargets) {
    if (std::ranges::find(offered, target) != offered.end()) return target;
  }
  return {};
}

std::string text_of_target(std::string_view target, std::string_view bytes) {
  while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
  if (target == "STRING") return latin1_to_utf8(bytes);
  if (target == "text/plain" && !valid_utf8(bytes)) return latin1_to_utf8(bytes);
  return made_valid_utf8(bytes);
}

}  // namespace inkveil::gtk
