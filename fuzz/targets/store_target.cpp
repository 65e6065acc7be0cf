// A file where the stored preferences expect theirs: opened, written, closed and opened again.
// Whatever the file held, the store must keep working, and values it acknowledged as saved
// (persistent() true) must read back, along with every value it had loaded.
#include <cstdint>

#include "fuzz_game.h"
#include "fuzz_targets.h"
#include "platform/core/log.h"
#include "platform/prefs/stored_preferences.h"

namespace ravo::fuzz {

namespace {

bool sameEntry(const PreferenceEntry& a, const PreferenceEntry& b) {
  return a.key == b.key && a.kind == b.kind && a.intValue == b.intValue && a.stringValue == b.stringValue;
}

}  // namespace

int storeTarget(const uint8_t* data, size_t size) {
  const std::filesystem::path folder = scratchFolder("store");
  for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
  const std::filesystem::path file = folder / "prefs.sqlite3";
  writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));

  std::vector<PreferenceEntry> expected;
  bool persistent = false;
  {
    StoredPreferences prefs(file);
    prefs.writeInt("CarID", 7);
    prefs.writeString("Gambar0", "pictures/Camera/paint.png");
    (void)prefs.readString("Gambar1");
    expected = prefs.entries();
    persistent = prefs.persistent();
  }
  drainThreadLog();
  if (!persistent) return 0;
  StoredPreferences again(file);
  const std::vector<PreferenceEntry> found = again.entries();
  drainThreadLog();
  if (found.size() != expected.size() || !std::equal(found.begin(), found.end(), expected.begin(), sameEntry))
    broken("store", "a reopened store does not hold what was acknowledged (" + std::to_string(expected.size()) +
                        " values written, " + std::to_string(found.size()) + " read back)");
  return 0;
}

}  // namespace ravo::fuzz
