// Content: the game's data folder (content/): scenes, templates, controllers, materials.
//
// Files are JSON, one asset each, at content/<kind>s/<name>.json (content/scenes/GameMenu.json,
// content/templates/Sedan.json). Parsed files are kept for the run of the program, so copying a
// template a second time reads nothing from disk. Modules may declare assets made in code
// (generated materials, synthesised sounds) so references to them pass the loader's checks.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/reflection.h"

namespace ravo {

class Content {
 public:
  explicit Content(std::filesystem::path root = {});

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path pathOf(AssetKind kind, std::string_view name) const;
  bool exists(AssetKind kind, std::string_view name) const;
  void declare(AssetKind kind, std::string name);  // an asset made in code

  // The parsed file; throws ContentError naming the file (and line/column for bad JSON).
  std::shared_ptr<const Json> read(AssetKind kind, std::string_view name);

 private:
  std::filesystem::path root_;
  std::map<std::pair<AssetKind, std::string>, std::shared_ptr<const Json>, std::less<>> cache_;
  std::set<std::pair<AssetKind, std::string>, std::less<>> declared_;
};

struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads a JSON file; throws ContentError with the path and the parser's line and column.
// Nesting deeper than kMaxJsonDepth is refused there too.
Json readJsonFile(const std::filesystem::path& path);

// The deepest nesting of arrays and objects the game takes in any JSON it reads (content files,
// console values). Printing, comparing and copying a value recurse once per level, so a file of
// a hundred thousand nested brackets would overflow the stack; the game's own files nest fewer
// than 20 levels.
inline constexpr size_t kMaxJsonDepth = 128;
// The byte offset in `text` where nesting first goes deeper than kMaxJsonDepth, or npos.
size_t tooDeepAt(std::string_view text);

}  // namespace ravo
