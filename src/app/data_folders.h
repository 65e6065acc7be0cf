// Where the game keeps its files on a desktop: the XDG base directories.
#pragma once

#include <filesystem>

namespace ravo {

// $XDG_DATA_HOME/ravo-drive, or ~/.local/share/ravo-drive: the stored preferences live here.
std::filesystem::path defaultDataFolder();
// The XDG "PICTURES" folder (user-dirs.dirs), or ~/Pictures: screenshots and the picker.
std::filesystem::path defaultPicturesFolder();
// The content folder: beside the program in the build tree or installed, else the source tree.
std::filesystem::path findContentFolder();

}  // namespace ravo
