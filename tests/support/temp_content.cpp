/*
 * Makes a uniquely named folder under the system's temporary directory and deletes it with the
 * object.
 */
#include "support/temp_content.h"

#include <fstream>
#include <random>
#include <unistd.h>

namespace ravo::test {

TempContent::TempContent() {
  root_ = std::filesystem::temp_directory_path() /
          ("ravo-content-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(root_ / "scenes");
  std::filesystem::create_directories(root_ / "templates");
}

TempContent::~TempContent() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, as a destructor must not throw.
  std::filesystem::remove_all(root_, ec);
}

void TempContent::write(const std::string& relative, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the file is complete on return.
  std::ofstream(root_ / relative) << text;
}

ProjectSettings TempContent::project() const {
  ProjectSettings p;
  p.tags = {"Untagged", "Player", "Manager", "Finish"};
  p.layers[0] = "Default";
  p.layers[8] = "Vehicle";
  return p;
}

}  // namespace ravo::test
