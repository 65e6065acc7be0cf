#include "flow/city_lamps.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/packages/world/world_tiles.h"
#include "platform/render/render.h"
#include "props/lampu_kota.h"

namespace ravo {

namespace {

constexpr float kGlowBelow = 0.14f;  // m under the head's middle
constexpr float kLightBelow = 0.6f;  // m
constexpr float kLightRange = 40;    // m: with the renderer's fall-off, a pool round the post
constexpr float kPoolBelow = 5.95f;  // m from the head's middle down to just above the pavement
constexpr float kPoolSize = 16;      // m across
constexpr int kPoolPixels = 64;      // per side of the pool's picture

// A warm disc fading out from its middle: the lamp's light on the ground, drawn as a glow so it
// shows however many lamps share one batched piece of street (a real light reaches only the
// few objects nearest it).
TextureImage poolImage() {
  TextureImage image{kPoolPixels, kPoolPixels, {}};
  image.rgba.resize(static_cast<size_t>(kPoolPixels * kPoolPixels * 4));
  for (int y = 0; y < kPoolPixels; ++y)
    for (int x = 0; x < kPoolPixels; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / kPoolPixels * 2 - 1;
      const float dy = (static_cast<float>(y) + 0.5f) / kPoolPixels * 2 - 1;
      const float fade = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      uint8_t* px = &image.rgba[static_cast<size_t>((y * kPoolPixels + x) * 4)];
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<uint8_t>(std::lround(255 * 0.55f * fade * fade));
    }
  return image;
}

void lightLamp(Object& head) {
  World& world = head.world();
  Object* lit = world.createObject("Lit", &head);
  lit->setLocalPosition({0, -kGlowBelow, 0});
  lit->setActive(false);  // LampuKota decides from the first frame on
  auto* glow = lit->addComponent<MeshRenderer>();
  glow->mesh.shape = MeshShape::Box;
  glow->mesh.size = {0.44f, 0.04f, 0.44f};
  glow->materials = {MaterialRef{"LampGlow"}};
  glow->castShadows = false;
  glow->isStatic = true;  // batched with its tile; merged again only when the lamps switch
  Object* pool = world.createObject("Pool", lit);
  pool->setLocalPosition({0, kGlowBelow - kPoolBelow, 0});
  auto* ground = pool->addComponent<MeshRenderer>();
  ground->mesh.shape = MeshShape::Plane;
  ground->mesh.size = {kPoolSize, 1, kPoolSize};
  ground->materials = {MaterialRef{"LampPool"}};
  ground->castShadows = false;
  ground->receiveShadows = false;
  ground->isStatic = true;
  Object* bulb = world.createObject("Light", lit);
  bulb->setLocalPosition({0, kGlowBelow - kLightBelow, 0});
  auto* light = bulb->addComponent<Light>();
  light->kind = LightKind::Point;
  light->color = {1, 0.82f, 0.55f, 1};
  light->intensity = 1.5f;
  light->range = kLightRange;
  head.addComponent<LampuKota>()->Shape = lit;
  head.addComponent<StreamedWithTiles>();  // far lamps need not watch the clock
}

void collectHeads(Object& o, std::vector<Object*>& out) {
  if (o.name() == "LampHead") out.push_back(&o);
  for (Object* c : o.children()) collectHeads(*c, out);
}

}  // namespace

void lightStreetLamps(Object& worldRoot) {
  if (auto* library = worldRoot.world().service<MaterialLibrary>()) {
    library->setTexture("LampPool", poolImage());
    library->define("LampPool", {.color = {1, 0.62f, 0.3f, 1}, .mainTexture = "LampPool", .emission = {1, 0.62f, 0.3f, 1},
                                 .blend = MaterialBlend::Transparent});
  }
  std::vector<Object*> heads;  // gathered first: lighting a head adds children to walk past
  collectHeads(worldRoot, heads);
  for (Object* head : heads) lightLamp(*head);
}

}  // namespace ravo
