// Image file reading and PNG writing, the one place stb_image and stb_image_write are compiled.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "platform/core/log.h"
#include "platform/render/render.h"

namespace ravo {

// Asking stb for 4 channels gives RGBA whatever the file stores, so `channels` only reports the
// file's own count and each pixel takes 4 bytes. A failed read returns an empty image, which
// MaterialLibrary::texture recognises by its empty rgba.
TextureImage readImage(const std::filesystem::path& file) {
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    logError("image " + file.string() + " cannot be read: " + stbi_failure_reason());
    return {};
  }
  TextureImage image{w, h, std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4)};
  stbi_image_free(pixels);
  return image;
}

bool writePng(const std::filesystem::path& file, const TextureImage& image) {
  // The writer gets a bare pointer and cannot check its length, so rgba must hold exactly width *
  // height * 4 bytes: 2 by 3 pixels need 24.
  const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected) {
    logError("PNG " + file.string() + " not written: the image is empty or the wrong size");
    return false;
  }
  if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    logError("PNG " + file.string() + " cannot be written");
    return false;
  }
  return true;
}

}  // namespace ravo
