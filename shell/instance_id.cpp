#include "shell/instance_id.h"

#include <cstdint>
#include <system_error>

namespace inkveil {
namespace {

std::filesystem::path resolved(const std::filesystem::path& path) {
  std::error_code error;
  auto result = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
  if (error) return path.lexically_normal();
  // "a/b/" and "a/b" name the same folder.
  if (!result.has_filename() && result.has_parent_path()) result = result.parent_path();
  return result;
}

// FNV-1a: stable across runs and builds, which std::hash is not required to be.
std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

}  // namespace

std::string instance_id(std::string_view app_id, const std::filesystem::path& data_home,
                        const std::filesystem::path& home) {
  if (data_home.empty()) return std::string(app_id);
  const auto folder = resolved(data_home);
  if (folder == resolved(home / ".local" / "share")) return std::string(app_id);
  static constexpr char kHex[] = "0123456789abcdef";
  std::uint64_t hash = fnv1a(folder.string());
  std::string suffix(16, '0');
  for (auto it = suffix.rbegin(); it != suffix.rend(); ++it, hash >>= 4) *it = kHex[hash & 15];
  // A bus name element may not start with a digit.
  return std::string(app_id) + ".Data_" + suffix;
}

}  // namespace inkveil
