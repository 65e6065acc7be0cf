// PicturePicker: the player's picture chooser (a phone's gallery picker), shown over the game.
//
// open() lists the PNG and JPEG files in the pictures folder and its sub-folders and shows the
// chooser until the player picks one or cancels; the desktop host draws it, the headless console
// answers it (`pick PATH`, `pick cancel`). A pick loads the file without stalling the frame and
// calls back on the main thread in a later frame with the picture and its plain path (no
// scheme); a file that is not a picture, truncated, too large or gone is refused with a log line
// naming it and the reason, and the callback is not called: `whenRefused` is, when given.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/bitmap.h"
#include "platform/packages/pictures/picture_loader.h"

namespace ravo {

class PicturePicker {
 public:
  using Picked = std::function<void(Bitmap picture, const std::string& path)>;
  using Refused = PictureLoader::Refused;
  using Opened = std::function<void(const std::vector<std::filesystem::path>& pictures)>;

  PicturePicker(PictureLoader& loader, std::filesystem::path folder);

  void open(Picked whenPicked, Refused whenRefused = {});  // replaces a chooser already open
  bool isOpen() const { return open_; }
  const std::vector<std::filesystem::path>& pictures() const { return pictures_; }  // sorted
  const std::filesystem::path& folder() const { return folder_; }
  // The player's choice: a path inside the folder, or relative to it. False (logged) when no
  // chooser is open; the chooser closes either way.
  bool pick(const std::filesystem::path& path);
  void cancel();
  void setOpenListener(Opened listener) { opened_ = std::move(listener); }

  // Every PNG and JPEG below `folder`, sorted by path; unreadable sub-folders are skipped.
  static std::vector<std::filesystem::path> listPictures(const std::filesystem::path& folder);

 private:
  PictureLoader& loader_;
  std::filesystem::path folder_;
  std::vector<std::filesystem::path> pictures_;
  Picked picked_;
  Refused refused_;
  Opened opened_;
  bool open_ = false;
};

}  // namespace ravo
