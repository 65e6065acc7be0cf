/*
 * Creates a headless game session on a throw-away data folder, steps it frame by frame and takes
 * it down again. start has to run before frames or find, which work through the session it makes.
 * Lookups that return a reference throw when the name is unknown, so a test stops there with the
 * missing path or field in the message.
 */
#include "driving_session.h"

#include <random>
#include <unistd.h>

namespace ravo::test {

namespace {
// Reads plain values only: no object paths or assets.
class ValueOnlyContext final : public LoadContext {
 public:
  Object* resolvePath(std::string_view, Object*, std::string& error) override {
    error = "paths are not supported here";
    return nullptr;
  }
  bool assetExists(AssetKind, std::string_view) override { return false; }
  void defer(std::function<std::string()> link) override { link(); }
};
}  // namespace

void DrivingSession::start(const std::string& scene, const char* setir) {
  // The process id and a random number keep parallel runs, and repeated starts within one test,
  // out of each other's folder.
  dataDir = std::filesystem::temp_directory_path() /
            ("ravo-driving-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}()));
  Options options;
  options.headless = true;
  options.contentDir = RAVO_DRIVING_TEST_CONTENT;
  options.dataDir = dataDir.string();
  options.scene = scene;
  std::string error;
  session = createSession(options, false, error);
  ASSERT_TRUE(session) << error;
  // Stored before the scene loads, so components waking in it can already read the choice.
  if (setir) session->prefs->writeString("Setir", setir);
  ASSERT_TRUE(world().loadScene(scene));
}

// The scene unloads while the session still exists, and the folder goes last. A test may call this
// itself: the second call finds no session and skips the unloading.
void DrivingSession::TearDown() {
  if (session) session->world->unloadScene();
  session.reset();
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}

void DrivingSession::frames(int n, double dt) {
  for (int i = 0; i < n; ++i) runGameFrame(*session, dt);
}

Object& DrivingSession::find(const std::string& path) {
  Object* o = world().findByPath(path);
  if (!o) throw std::runtime_error("no object " + path);
  return *o;
}

void DrivingSession::setField(Component& c, const std::string& field, const Json& value) {
  const FieldInfo* f = c.type().field(field);
  if (!f) throw std::runtime_error("no field " + field);
  ValueOnlyContext ctx;
  f->load(&c, value, ctx);
}

}  // namespace ravo::test
