// Feeds files to a fuzz target, as libFuzzer would, for the normal test suite: the inputs that
// once broke the game (fuzz/regressions/TARGET) and the seeds from our own content.
//   usage: fuzz_replay TARGET FILE|FOLDER...   (folders are read recursively)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_targets.h"

namespace {

void replay(ravo::fuzz::Target target, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::printf("%s\n", file.string().c_str());
  std::fflush(stdout);  // so a crash names the input
  target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fuzz_replay TARGET FILE|FOLDER...\n");
    return 2;
  }
  const ravo::fuzz::Target target = ravo::fuzz::targetNamed(argv[1]);
  if (!target) {
    std::fprintf(stderr, "fuzz_replay: no target \"%s\"\n", argv[1]);
    return 2;
  }
  std::vector<std::filesystem::path> files;
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path path = argv[i];
    if (std::filesystem::is_directory(path)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(path))
        if (e.is_regular_file()) files.push_back(e.path());
    } else if (std::filesystem::is_regular_file(path)) {
      files.push_back(path);
    } else {
      std::fprintf(stderr, "fuzz_replay: no file or folder %s\n", path.string().c_str());
      return 2;
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& f : files) replay(target, f);
  std::printf("%zu inputs replayed through %s\n", files.size(), argv[1]);
  return 0;
}
