// A picture file read by the loader behind the picker. An accepted picture must be a whole
// image within the size limit.
#include <cstdint>

#include "fuzz_game.h"
#include "fuzz_targets.h"
#include "platform/packages/pictures/picture_loader.h"

namespace ravo::fuzz {

int pictureTarget(const uint8_t* data, size_t size) {
  static const std::filesystem::path file = scratchFolder("picture") / "picked.png";
  writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
  Bitmap image;
  const std::string reason = PictureLoader::check(file, &image);
  if (!reason.empty()) return 0;
  if (image.width <= 0 || image.height <= 0 || image.width > kMaxPictureSide || image.height > kMaxPictureSide)
    broken("picture", "accepted a picture of " + std::to_string(image.width) + " x " + std::to_string(image.height));
  if (image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    broken("picture", "the pixels do not fill the picture");
  return 0;
}

}  // namespace ravo::fuzz
