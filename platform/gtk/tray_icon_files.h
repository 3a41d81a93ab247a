// The tray service takes icons by name from a theme folder, so each distinct image is written once
// as a PNG into a private folder of this process and then named.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "platform/shell.h"

namespace inkveil::gtk {

class TrayIconFiles {
 public:
  // Creates an owner-only folder under the user's runtime folder (or cache folder).
  static platform::Result<TrayIconFiles> create();
  TrayIconFiles(TrayIconFiles&& other) noexcept;
  TrayIconFiles& operator=(TrayIconFiles&&) = delete;
  TrayIconFiles(const TrayIconFiles&) = delete;
  TrayIconFiles& operator=(const TrayIconFiles&) = delete;
  // Removes the folder with its files.
  ~TrayIconFiles();

  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
  // The icon name of this image, writing its file the first time.
  platform::Result<std::string> name_for(const platform::Image& image);

 private:
  explicit TrayIconFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

  std::filesystem::path folder_;  // empty once moved from
  std::set<std::string> written_;
};

}  // namespace inkveil::gtk
