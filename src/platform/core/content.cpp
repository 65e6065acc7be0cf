#include "platform/core/content.h"

#include <fstream>
#include <sstream>

namespace ravo {

const char* assetKindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Template: return "template";
    case AssetKind::Material: return "material";
    case AssetKind::Clip: return "clip";
    case AssetKind::Controller: return "controller";
    case AssetKind::Texture: return "texture";
    case AssetKind::Sound: return "sound";
    case AssetKind::Scene: return "scene";
  }
  return "asset";
}

Content::Content(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path Content::pathOf(AssetKind kind, std::string_view name) const {
  return root_ / (std::string(assetKindName(kind)) + "s") / (std::string(name) + ".json");
}

bool Content::exists(AssetKind kind, std::string_view name) const {
  // Names are plain file names: nothing that could climb out of the content folder.
  if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
      name == "." || name == "..")
    return false;
  if (declared_.contains(std::pair{kind, std::string(name)})) return true;
  std::error_code ec;
  return std::filesystem::is_regular_file(pathOf(kind, name), ec);
}

void Content::declare(AssetKind kind, std::string name) { declared_.emplace(kind, std::move(name)); }

std::shared_ptr<const Json> Content::read(AssetKind kind, std::string_view name) {
  auto key = std::pair{kind, std::string(name)};
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  if (!exists(kind, name))
    throw ContentError(std::string("no ") + assetKindName(kind) + " named \"" + std::string(name) + "\" (" +
                       pathOf(kind, name).string() + ")");
  auto parsed = std::make_shared<const Json>(readJsonFile(pathOf(kind, name)));
  cache_.emplace(std::move(key), parsed);
  return parsed;
}

Json readJsonFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path.string() + ": cannot be opened");
  std::stringstream text;
  text << in.rdbuf();
  try {
    return Json::parse(text.str());
  } catch (const Json::parse_error& e) {
    // Turn the byte offset into a line and column, which is what a person editing the file needs.
    const std::string s = text.str();
    const size_t offset = std::min(e.byte, s.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < offset; ++i) {
      if (s[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    throw ContentError(path.string() + ":" + std::to_string(line) + ":" + std::to_string(column) +
                       ": bad JSON: " + e.what());
  }
}

}  // namespace ravo
