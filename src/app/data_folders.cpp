/*
 * Works out the desktop's folders from environment variables, the user's XDG settings file and the
 * program's own location. home() is the base the data and pictures lookups fall back on, while
 * programFolder() is where the content search starts. Nothing is cached or created, so each call
 * reads the environment and disk again.
 */
#include "app/data_folders.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace ravo {

namespace {

std::filesystem::path home() {
  const char* h = std::getenv("HOME");
  return h && *h ? std::filesystem::path(h) : std::filesystem::current_path();
}

std::filesystem::path programFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : exe.parent_path();
}

}  // namespace

std::filesystem::path defaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::filesystem::path base = xdg && *xdg && xdg[0] == '/' ? std::filesystem::path(xdg) : home() / ".local/share";
  return base / "ravo-drive";
}

std::filesystem::path defaultPicturesFolder() {
  // ~/.config/user-dirs.dirs holds lines like XDG_PICTURES_DIR="$HOME/Pictures".
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path dirs = (config && *config ? std::filesystem::path(config) : home() / ".config") / "user-dirs.dirs";
  std::ifstream in(dirs);
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    // starts_with() goes first because it turns away empty lines, on which back() would be
    // undefined.
    if (!line.starts_with(key) || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // With HOME=/home/a, "$HOME/Pictures" loses its first 5 characters and becomes
    // /home/a/Pictures. A result that isn't absolute is skipped and the search goes on.
    if (value.starts_with("$HOME")) value = home().string() + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return home() / "Pictures";
}

std::filesystem::path findContentFolder() {
  const std::filesystem::path exe = programFolder();
  // The first candidate holding a project.json wins. From /usr/bin the second is
  // /usr/share/ravo-drive/content.
  for (const auto& candidate : {exe / "../../content", exe / "../share/ravo-drive/content", std::filesystem::path(RAVO_CONTENT_DIR)}) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate / "project.json", ec)) return std::filesystem::weakly_canonical(candidate);
  }
  return RAVO_CONTENT_DIR;
}

}  // namespace ravo
