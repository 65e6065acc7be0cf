// TempFolder: a folder of its own under the temporary folder (mkdtemp, so runs side by side
// never share one), removed with everything in it when the TempFolder goes.
#pragma once

#include <filesystem>
#include <string>

namespace ravo::bench {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix);  // "<tmp>/<prefix>-XXXXXX"; throws when it cannot
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace ravo::bench
