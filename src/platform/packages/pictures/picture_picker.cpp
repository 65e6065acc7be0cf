/*
 * Lists the pictures under a folder, announces them to the open listener and passes the chosen one
 * to the PictureLoader. The open_ flag ties the calls together: open() sets it, pick() and
 * cancel() clear it, and pick() does nothing but warn without it.
 */
#include "platform/packages/pictures/picture_picker.h"

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"

namespace ravo {

namespace {

bool isPictureName(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

}  // namespace

PicturePicker::PicturePicker(PictureLoader& loader, std::filesystem::path folder)
    : loader_(loader), folder_(std::move(folder)) {}

std::vector<std::filesystem::path> PicturePicker::listPictures(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  auto it = std::filesystem::recursive_directory_iterator(folder, std::filesystem::directory_options::skip_permission_denied, ec);
  // An error ends the walk and keeps what was found so far; a missing folder gives an empty list.
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && isPictureName(it->path())) out.push_back(it->path());
  std::sort(out.begin(), out.end());
  return out;
}

void PicturePicker::open(Picked whenPicked, Refused whenRefused) {
  picked_ = std::move(whenPicked);
  refused_ = std::move(whenRefused);
  pictures_ = listPictures(folder_);
  open_ = true;
  // Called last, so a listener may call pick() at once.
  if (opened_) opened_(pictures_);
}

bool PicturePicker::pick(const std::filesystem::path& path) {
  if (!open_) {
    logWarning("no picture chooser is open");
    return false;
  }
  open_ = false;
  const std::filesystem::path full = path.is_absolute() ? path : folder_ / path;
  // The callbacks are copied, so a later open() can replace them while this picture still loads.
  loader_.loadLater(full, picked_, refused_);
  return true;
}

void PicturePicker::cancel() { open_ = false; }

}  // namespace ravo
