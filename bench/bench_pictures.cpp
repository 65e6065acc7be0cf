// A phone-sized picture (4000 x 3000) through PictureLoader::check, which reads the file,
// walks its structure (PNG checksums, every JPEG block's Huffman codes) and decodes it, against
// stb_image decoding the same bytes alone: the difference is what the checks cost on the
// frame that applies a stored picture.
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/packages/pictures/picture_files.h"
#include "platform/packages/pictures/picture_loader.h"

namespace {

namespace fs = std::filesystem;

// A noisy photo-like picture, so the JPEG has as much coded data as a real one.
ravo::Bitmap photo(int width, int height) {
  ravo::Bitmap image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4)};
  uint32_t noise = 12345;
  for (size_t i = 0; i < image.rgba.size(); ++i) {
    noise = noise * 1103515245u + 12345u;
    const size_t pixel = i / 4;
    image.rgba[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>((pixel % static_cast<size_t>(width)) / 16 + (noise >> 27));
  }
  return image;
}

// Removed when the benchmark exits.
struct Scratch {
  fs::path folder = fs::temp_directory_path() / ("ravo-pictures-bench-" + std::to_string(getpid()));
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

const fs::path& pictureFile(bool png) {
  static const Scratch scratch;
  const fs::path& folder = scratch.folder;
  static fs::path files[2];
  fs::path& file = files[png ? 1 : 0];
  if (file.empty()) {
    const auto saved = ravo::savePicture(photo(4000, 3000), folder, "bench", "photo", png ? "png" : "jpg", std::tm{});
    file = saved.path;
  }
  return file;
}

void checkAndDecode(benchmark::State& state) {
  const fs::path& file = pictureFile(state.range(0) == 1);
  for (auto _ : state) {
    ravo::Bitmap image;
    const std::string reason = ravo::PictureLoader::check(file, &image);
    if (!reason.empty()) state.SkipWithError(reason.c_str());
    benchmark::DoNotOptimize(image.rgba.data());
  }
  state.SetLabel(state.range(0) == 1 ? "png" : "jpeg");
}

void decoderAlone(benchmark::State& state) {
  const fs::path& file = pictureFile(state.range(0) == 1);
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (auto _ : state) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
  state.SetLabel(state.range(0) == 1 ? "png" : "jpeg");
}

BENCHMARK(checkAndDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(decoderAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
