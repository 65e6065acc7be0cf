#include "flow/city_lamps.h"

#include "platform/core/world.h"
#include "platform/packages/world/world_tiles.h"
#include "platform/render/render.h"
#include "props/lampu_kota.h"

namespace ravo {

namespace {

constexpr float kGlowBelow = 0.14f;  // m under the head's middle
constexpr float kLightBelow = 0.6f;  // m
constexpr float kLightRange = 40;    // m: with the renderer's fall-off, a pool round the post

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
  std::vector<Object*> heads;  // gathered first: lighting a head adds children to walk past
  collectHeads(worldRoot, heads);
  for (Object* head : heads) lightLamp(*head);
}

}  // namespace ravo
