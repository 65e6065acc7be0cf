// A scene or template file, built into a headless game world the way World::loadScene builds
// one, then run for a few frames. A refused file must leave nothing of itself in the world.
#include <cmath>
#include <cstdint>

#include "fuzz_game.h"
#include "fuzz_targets.h"
#include "platform/core/scene_file.h"

namespace ravo::fuzz {

int sceneTarget(const uint8_t* data, size_t size) {
  const Json document = Json::parse(data, data + size, nullptr, false);
  if (document.is_discarded()) return 0;  // not JSON: the reader's error, not the loader's
  GameSession& game = headlessGame();
  World& world = *game.world;
  clearWorld(world);
  try {
    SceneBuilder builder(world, world.content());
    // A scene file has "objects"; anything else is read as a template (one object tree).
    if (document.is_object() && document.contains("objects"))
      builder.addScene(document, "fuzz.json");
    else
      builder.addObjectTree(document, "fuzz.json");
    builder.buildSome(SIZE_MAX);
    builder.link();
    world.setSceneName("Fuzz");
    world.adopt(builder.take(), true);
  } catch (const std::exception&) {
    if (world.objectCount() != 0) broken("scene", "a refused file left objects in the world");
    return 0;
  }
  for (const Object* o : world.allObjects())
    if (!o->localPosition().isFinite() || !o->localScale().isFinite() || !o->localRotation().isFinite())
      broken("scene", "the loader accepted a transform that is not finite: " + world.pathOf(o));
  for (int frame = 0; frame < 4; ++frame) runGameFrame(game, 1.0 / 60);
  clearWorld(world);
  return 0;
}

}  // namespace ravo::fuzz
