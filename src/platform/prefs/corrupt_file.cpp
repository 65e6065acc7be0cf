#include "platform/prefs/corrupt_file.h"

#include <array>
#include <ctime>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace ravo {
namespace {

namespace fs = std::filesystem;

// "" is the file itself; the rest are the names SQLite gives its companion files.
constexpr std::array<std::string_view, 4> fileAndCompanions{"", "-wal", "-shm", "-journal"};

// Tries this many numbered names for one second before giving up.
constexpr int maxNamesPerSecond = 1000;

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  return fs::path(file.native() + std::string(suffix));
}

std::string localTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
  return std::string(text.data(), length);
}

// Whether nothing (not even a dangling link) exists at `path`.
bool nothingAt(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  return status.type() == fs::file_type::not_found;
}

// A name beside `file` that neither the file nor any companion would overwrite.
bool findFreeName(const fs::path& file, fs::path& out) {
  const std::string base = file.native() + ".corrupt-" + localTimestamp();
  for (int number = 1; number <= maxNamesPerSecond; ++number) {
    const fs::path candidate = number == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(number));
    bool free = true;
    for (const std::string_view suffix : fileAndCompanions) free = free && nothingAt(withSuffix(candidate, suffix));
    if (free) {
      out = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace

MovedAside moveCorruptFileAside(const fs::path& file) {
  MovedAside result;
  if (!findFreeName(file, result.destination)) {
    result.failure = "no free name for " + file.string() + ".corrupt-*";
    return result;
  }
  std::vector<std::pair<fs::path, fs::path>> done;  // (from, to), to undo on failure
  for (const std::string_view suffix : fileAndCompanions) {
    const fs::path from = withSuffix(file, suffix);
    if (!suffix.empty() && nothingAt(from)) continue;
    const fs::path to = withSuffix(result.destination, suffix);
    std::error_code error;
    fs::rename(from, to, error);
    if (error) {
      result.failure = "cannot rename " + from.string() + " to " + to.string() + ": " + error.message();
      for (const auto& [movedFrom, movedTo] : done) fs::rename(movedTo, movedFrom, error);
      return result;
    }
    done.emplace_back(from, to);
  }
  result.moved = true;
  return result;
}

}  // namespace ravo
