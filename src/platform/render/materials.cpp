// The process-wide material and texture library, and the material file reader.
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/render/render.h"

namespace ravo {

namespace {

// The size check comes first because it keeps the loop inside the four channel pointers. With
// three numbers the alpha keeps the default that Color gives it.
Color readColor(const Json& j, const char* key) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    throw FieldError(std::string("\"") + key + "\": expected [r, g, b] or [r, g, b, a]");
  Color c;
  float* channels[4] = {&c.r, &c.g, &c.b, &c.a};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) throw FieldError(std::string("\"") + key + "\": channels must be numbers");
    *channels[i] = j[i].get<float>();
  }
  return c;
}

// A value that is not a string ends in the same error as an unknown name; the match is
// case-sensitive.
MaterialBlend readBlend(const Json& j) {
  const std::string name = j.is_string() ? j.get<std::string>() : "";
  if (name == "Opaque") return MaterialBlend::Opaque;
  if (name == "Transparent") return MaterialBlend::Transparent;
  if (name == "Cutout") return MaterialBlend::Cutout;
  throw FieldError("\"blend\": expected \"Opaque\", \"Transparent\" or \"Cutout\"");
}

MaterialDesc fallbackMaterial() {
  MaterialDesc m;
  m.color = {1, 0, 1, 1};
  return m;
}

}  // namespace

// Keys left out keep MaterialDesc's defaults, while an unknown key is an error, so a misspelt one
// is reported instead of silently ignored. Errors leave by exception and no half-read material is
// returned.
MaterialDesc parseMaterial(const Json& json) {
  if (!json.is_object()) throw FieldError("a material file holds one JSON object");
  MaterialDesc m;
  for (const auto& [key, value] : json.items()) {
    if (key == "color") {
      m.color = readColor(value, "color");
    } else if (key == "emission") {
      m.emission = readColor(value, "emission");
    } else if (key == "mainTexture") {
      // null is accepted and means no texture, the same as leaving the key out.
      if (!value.is_string() && !value.is_null()) throw FieldError("\"mainTexture\": expected a texture name");
      m.mainTexture = value.is_string() ? value.get<std::string>() : "";
    } else if (key == "blend") {
      m.blend = readBlend(value);
    } else if (key == "cutoff") {
      if (!value.is_number()) throw FieldError("\"cutoff\": expected a number 0..1");
      m.cutoff = std::clamp(value.get<float>(), 0.0f, 1.0f);
    } else {
      throw FieldError("unknown key \"" + key + "\"");
    }
  }
  return m;
}

// The fallback is stored up front, so looking up kFallback finds an entry and does not go to the
// content folder.
MaterialLibrary::MaterialLibrary(std::filesystem::path contentRoot) : contentRoot_(std::move(contentRoot)) {
  materials_[kFallback] = {fallbackMaterial(), 1};
}

// Finds a material or loads it on first use. A failed load is stored too, as magenta, so the error
// is logged once and the file is not tried again on later lookups. The revision rises in both
// cases, because a new entry has appeared.
MaterialLibrary::MaterialSlot& MaterialLibrary::slot(std::string_view name) {
  if (auto it = materials_.find(name); it != materials_.end()) return it->second;
  MaterialSlot loaded{fallbackMaterial(), 1};
  try {
    Content content(contentRoot_);
    if (!content.exists(AssetKind::Material, name)) throw ContentError("no such file");
    // The assignment happens only after parsing has succeeded, so an exception leaves the magenta
    // description whole.
    loaded.desc = parseMaterial(*content.read(AssetKind::Material, name));
  } catch (const std::exception& e) {
    logError("material \"" + std::string(name) + "\" unusable, drawn magenta: " + e.what());
  }
  ++revision_;
  return materials_.emplace(std::string(name), std::move(loaded)).first->second;
}

const MaterialDesc& MaterialLibrary::material(std::string_view name) { return slot(name).desc; }

// Replaces the whole description without reading a file. Since slot() looks in the map first, a
// name defined before its first use is not loaded from disk afterwards.
void MaterialLibrary::define(std::string name, MaterialDesc desc) {
  MaterialSlot& s = materials_[std::move(name)];
  s.desc = std::move(desc);
  ++s.version;
  ++revision_;
}

// Going through slot() loads the material first, so the change lands on top of the file's other
// settings. The slot's version tells users of this material that it changed, and the revision
// tells users of the library.
void MaterialLibrary::setMainTexture(std::string_view material, std::string texture) {
  MaterialSlot& s = slot(material);
  s.desc.mainTexture = std::move(texture);
  ++s.version;
  ++revision_;
}

void MaterialLibrary::setColor(std::string_view material, const Color& color) {
  MaterialSlot& s = slot(material);
  s.desc.color = color;
  ++s.version;
  ++revision_;
}

// 0 means the name has not been loaded or defined yet; asking does not load it.
uint64_t MaterialLibrary::version(std::string_view name) const {
  auto it = materials_.find(name);
  return it == materials_.end() ? 0 : it->second.version;
}

// Loads on first use in two steps: the texture's JSON names an image file, which is then read from
// the textures folder. Failures are cached like those of materials, and give nullptr on each call
// until setTexture supplies usable pixels.
const TextureImage* MaterialLibrary::texture(std::string_view name) {
  auto it = textures_.find(name);
  if (it == textures_.end()) {
    TextureSlot loaded;
    loaded.version = 1;
    try {
      Content content(contentRoot_);
      if (!content.exists(AssetKind::Texture, name)) throw ContentError("no such file");
      const Json& j = *content.read(AssetKind::Texture, name);
      if (!j.contains("file") || !j["file"].is_string()) throw ContentError("expected {\"file\": \"image.png\"}");
      loaded.image = readImage(contentRoot_ / "textures" / j["file"].get<std::string>());
      // readImage reports failure by an empty image and does not throw, so it has to be checked
      // here.
      loaded.loaded = !loaded.image.rgba.empty();
    } catch (const std::exception& e) {
      logError("texture \"" + std::string(name) + "\" unusable: " + e.what());
    }
    ++revision_;
    it = textures_.emplace(std::string(name), std::move(loaded)).first;
  }
  return it->second.loaded ? &it->second.image : nullptr;
}

// An image whose bytes do not match its size clears the slot, so texture() then returns nullptr
// for that name. The version still rises, since the earlier pixels are gone.
void MaterialLibrary::setTexture(std::string name, TextureImage image) {
  TextureSlot& s = textures_[std::move(name)];
  s.loaded = image.width > 0 && image.height > 0 &&
             image.rgba.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
  if (!s.loaded) logError("texture set with pixels that do not match its size: ignored");
  s.image = s.loaded ? std::move(image) : TextureImage{};
  ++s.version;
  ++revision_;
}

uint64_t MaterialLibrary::textureVersion(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? 0 : it->second.version;
}

}  // namespace ravo
