/*
 * Turns an asset kind and name into a parsed JSON tree and keeps that tree for later calls. A read
 * tries the cache first, then asks exists, then goes through readJsonFile, which scans the text
 * for nesting before the recursive parser sees it. A read that throws caches nothing, so the next
 * call for the same name goes back to disk. The cache and the set of declared names are plain
 * containers with no lock around them.
 */
#include "platform/core/content.h"

#include <algorithm>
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
  // The name is pasted in unchecked; exists is what refuses separators and dot names, and read
  // calls it before opening anything.
  return root_ / (std::string(assetKindName(kind)) + "s") / (std::string(name) + ".json");
}

bool Content::exists(AssetKind kind, std::string_view name) const {
  // Names are plain file names: nothing that could climb out of the content folder.
  if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
      name == "." || name == "..")
    return false;
  // A declared name passes without a file behind it, so a read of it still needs one on disk and
  // otherwise ends in the "cannot be opened" error.
  if (declared_.contains(std::pair{kind, std::string(name)})) return true;
  // With an error code passed in, a failed lookup comes back as false instead of an exception.
  std::error_code ec;
  return std::filesystem::is_regular_file(pathOf(kind, name), ec);
}

void Content::declare(AssetKind kind, std::string name) { declared_.emplace(kind, std::move(name)); }

std::shared_ptr<const Json> Content::read(AssetKind kind, std::string_view name) {
  auto key = std::pair{kind, std::string(name)};
  // Callers share one const tree; a change to the file on disk does not show once it is cached.
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  if (!exists(kind, name))
    throw ContentError(std::string("no ") + assetKindName(kind) + " named \"" + std::string(name) + "\" (" +
                       pathOf(kind, name).string() + ")");
  auto parsed = std::make_shared<const Json>(readJsonFile(pathOf(kind, name)));
  cache_.emplace(std::move(key), parsed);
  return parsed;
}

namespace {

// "line:column" of a byte offset, which is what a person editing the file needs.
std::string lineAndColumn(const std::string& s, size_t offset) {
  // The parser reports one past the last byte when the text ends too early, hence the clamp.
  offset = std::min(offset, s.size());
  size_t line = 1, column = 1;
  // The offset counts from 1, so only the characters before the reported one are walked. For "{",
  // newline, "x" and offset 3 the result is 2:1.
  for (size_t i = 0; i + 1 < offset; ++i) {
    if (s[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

}  // namespace

size_t tooDeepAt(std::string_view text) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the character after a backslash, so an escaped quote does not end the string and
      // brackets inside strings stay uncounted.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 128, the offset of the 129th bracket still open is returned.
      if (++depth > kMaxJsonDepth) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A surplus closing bracket leaves the depth at zero; reporting it is left to the parser.
      --depth;
    }
  }
  return std::string_view::npos;
}

Json readJsonFile(const std::filesystem::path& path) {
  // Binary mode keeps byte offsets equal to those in the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path.string() + ": cannot be opened");
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  if (const size_t deep = tooDeepAt(s); deep != std::string_view::npos)
    throw ContentError(path.string() + ":" + lineAndColumn(s, deep + 1) + ": bad JSON: nested deeper than " +
                       std::to_string(kMaxJsonDepth) + " levels");
  try {
    return Json::parse(s);
  } catch (const Json::parse_error& e) {
    throw ContentError(path.string() + ":" + lineAndColumn(s, e.byte) + ": bad JSON: " + e.what());
  }
}

}  // namespace ravo
