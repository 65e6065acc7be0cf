// Writing pictures into the player's pictures folder: screenshots and saved images.
//
// A picture goes to <pictures folder>/<album>/<name>_<hh-mm-ss>_<dd-MM-yy>.<png|jpg> (local
// time, hours on the 12-hour clock). An existing file is never overwritten: a second picture in
// the same second gets "-2" before the extension, then "-3"... A failed write is reported as a
// failure (with the reason and the path), never as saved, and leaves no half-written file.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/bitmap.h"

namespace ravo {

struct PictureSaveResult {
  bool saved = false;
  std::filesystem::path path;  // the file written, or the one that could not be
  std::string error;           // why not, when not saved
};

// fileType "png" writes PNG; anything else JPEG (quality 90), as the screenshot requests say.
PictureSaveResult savePicture(const Bitmap& image, const std::filesystem::path& picturesFolder, std::string_view album,
                              std::string_view fileName, std::string_view fileType, const std::tm& localTime);

// The file name for a picture taken at localTime: "MyScreenshot_03-04-05_23-12-26.jpg".
std::string pictureFileName(std::string_view fileName, std::string_view fileType, const std::tm& localTime);

// Encodes an image as PNG bytes (screenshots, tests).
std::string encodePng(const Bitmap& image);

}  // namespace ravo
