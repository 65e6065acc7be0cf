/*
 * Sets up the scene the path tests fly in and steps it by hand. The constructor registers the
 * types and provides the input before a test can create objects, then records log texts and their
 * levels at matching indexes. makePath points plane at the newest aircraft, so a test that builds
 * several paths must destroy each old one before building the next.
 */
#include "paths_world.h"

#include "paths/register_paths_types.h"

namespace ravo::test {

PathsWorld::PathsWorld() {
  registerPathsTypes();
  world.provide<Input>(&input);
  sink_ = addLogSink([this](LogLevel level, std::string_view text) {
    log.emplace_back(text);
    levels.push_back(level);
  });
}

PathsWorld::~PathsWorld() {
  // The sink writes to this fixture's log, so it goes first and nothing logged while unloading is
  // recorded.
  removeLogSink(sink_);
  world.unloadScene();
}

AirplanePath& PathsWorld::makePath(const std::vector<Vec3>& at, AirplanePath::PathLoopingType type, bool playAtStart) {
  Object* root = world.createObject("Flight");
  auto* path = root->addComponent<AirplanePath>();
  path->loopingType = type;
  path->playAtStart = playAtStart;
  Object* parent = world.createObject("Path", root);
  for (size_t i = 0; i < at.size(); ++i) {
    Object* node = world.createObject("Node " + std::to_string(i + 1), parent);
    node->setPosition(at[i]);
    auto* n = node->addComponent<AirplaneNode>();
    n->path = path;
    path->nodes.emplace_back(n);
  }
  plane = world.createObject("Plane");
  path->plane = plane;
  return *path;
}

void PathsWorld::frames(int n, double dt) {
  for (int i = 0; i < n; ++i) {
    input.beginFrame(static_cast<float>(dt));
    world.runFrame(dt);
  }
}

void PathsWorld::press(const char* key, double dt) {
  // The key stays down through one whole frame; its release is first met by the frame after.
  input.keyDown(key);
  frames(1, dt);
  input.keyUp(key);
}

int PathsWorld::count(const std::string& line) const {
  int n = 0;
  for (const std::string& l : log) n += l == line ? 1 : 0;
  return n;
}

bool PathsWorld::planeTransformFinite() const {
  return plane->position().isFinite() && plane->rotation().isFinite();
}

std::string degenerateMessage(const std::string& objectName) {
  return objectName +
         " (AirplanePath) disabled: Subsequent Airplane Nodes may be at the same position, which causes unexpected "
         "errors. Try moving nodes a little.";
}

}  // namespace ravo::test
