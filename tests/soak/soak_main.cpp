// The soak run as a program (see soak_run.h).
//   usage: soak DATA_DIR PICTURES_DIR [--seed N] [--game-seconds S]
// Without --seed a fresh seed is drawn; it is printed first, and again on failure.
#include <cstdio>
#include <random>
#include <string>

#include "soak_run.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: soak DATA_DIR PICTURES_DIR [--seed N] [--game-seconds S]\n");
    return 2;
  }
  ravo::soak::SoakSettings settings;
  settings.dataFolder = argv[1];
  settings.picturesFolder = argv[2];
  settings.seed = std::random_device{}();
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--seed") {
      settings.seed = static_cast<uint32_t>(std::stoul(argv[i + 1]));
    } else if (option == "--game-seconds") {
      settings.gameSeconds = std::stod(argv[i + 1]);
    } else {
      std::fprintf(stderr, "soak: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  std::printf("soak: seed %u, %.0f s of game time\n", settings.seed, settings.gameSeconds);
  std::fflush(stdout);
  const ravo::soak::SoakResult r = ravo::soak::runSoak(settings);
  std::printf("%llu frames, %d scene changes, %d taps, %d picture picks, %d keys written, at most %zu objects\n",
              static_cast<unsigned long long>(r.frames), r.sceneChanges, r.taps, r.picks, r.storeWrites, r.mostObjects);
  if (!r.failure.empty()) {
    std::printf("FAILED: %s\nreplay: soak DATA_DIR PICTURES_DIR --seed %u --game-seconds %.0f\n", r.failure.c_str(),
                settings.seed, settings.gameSeconds);
    return 1;
  }
  std::printf("soak passed\n");
  return 0;
}
