// A throw-away content folder for tests: write scene and template files from strings.
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/world.h"

namespace ravo::test {

class TempContent {
 public:
  TempContent();
  ~TempContent();
  const std::filesystem::path& root() const { return root_; }
  void scene(const std::string& name, const std::string& json) { write("scenes/" + name + ".json", json); }
  void templ(const std::string& name, const std::string& json) { write("templates/" + name + ".json", json); }
  void write(const std::string& relative, const std::string& text);
  ProjectSettings project() const;  // the game's tags, and a layer "Vehicle" at 8

 private:
  std::filesystem::path root_;
};

}  // namespace ravo::test
