// What a screenshot costs the frame it is captured in: the end-of-frame step with a 1280 x 720
// capture (the saver hands the encoding and writing to its worker), against encoding and
// writing the same picture as JPEG where the frame would wait for it.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>

#include "platform/core/world.h"
#include "platform/packages/pictures/picture_files.h"
#include "platform/packages/pictures/screenshot_saver.h"

namespace ravo {
namespace {

Bitmap frame() {
  Bitmap b{1280, 720, std::vector<uint8_t>(1280 * 720 * 4)};
  for (size_t i = 0; i < b.rgba.size(); ++i) b.rgba[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
  return b;
}

std::filesystem::path folder() {
  const auto f = std::filesystem::temp_directory_path() / "ravo-bench-screenshots";
  std::filesystem::create_directories(f);
  return f;
}

void BM_ScreenshotFrameEnd(benchmark::State& state) {
  World world{ProjectSettings{}, Content(folder())};
  const Bitmap picture = frame();
  ScreenshotSaver saver{world, folder(), [&]() -> std::optional<Bitmap> { return picture; }};
  for (auto _ : state) {
    saver.saveScreenshot("Bench", "RAVO", "jpeg");
    saver.frameEnded();  // capture, listeners, hand-over: what the frame waits for
    state.PauseTiming();
    saver.finishWrites();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(folder());
}
BENCHMARK(BM_ScreenshotFrameEnd)->Unit(benchmark::kMillisecond);

void BM_EncodeAndWriteJpeg(benchmark::State& state) {
  const Bitmap picture = frame();
  std::tm now{};
  for (auto _ : state) benchmark::DoNotOptimize(savePicture(picture, folder(), "RAVO", "Bench", "jpeg", now));
  std::filesystem::remove_all(folder());
}
BENCHMARK(BM_EncodeAndWriteJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ravo
