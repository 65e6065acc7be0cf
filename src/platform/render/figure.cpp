/*
 * Builds a standing person from child objects with generated meshes and can change its shirt
 * afterwards. onCreated() goes through the body, part() finds or makes each pivot, and shape()
 * hangs a "Mesh" child with a renderer on it. The sizes follow from the figure's height and the
 * fractions below. The part names double as the paths wear() looks up, so both places must change
 * together.
 */
#include "platform/render/figure.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace ravo {

namespace {
// Proportions of a standing adult, as fractions of the height.
constexpr float kHip = 0.53f, kShoulder = 0.81f, kHead = 0.93f;
constexpr float kHipSide = 0.055f, kShoulderSide = 0.125f;
constexpr float kLeg = 0.5f, kArm = 0.36f;
}  // namespace

// The side only scales x, so 0 gives the middle. At 1.75 m the hips are 0.53 * 1.75 = 0.93 m up.
Vec3 Figure::hipPivot(float h, float side) { return {side * kHipSide * h, kHip * h, 0}; }
Vec3 Figure::shoulderPivot(float h, float side) { return {side * kShoulderSide * h, kShoulder * h, 0}; }

void Figure::describe(TypeBuilder<Figure>& t) {
  t.field("height", &Figure::height, "m");
  t.field("skin", &Figure::skin);
  t.field("shirt", &Figure::shirt);
  t.field("trousers", &Figure::trousers);
  t.field("castShadows", &Figure::castShadows);
}

Object& Figure::part(Object& parent, const char* name, const Vec3& localPosition) {
  // A part that is found keeps its own position; localPosition counts only for a new one.
  if (Object* existing = parent.findChild(name)) return *existing;
  Object* o = world().createObject(name, &parent);
  o->setLocalPosition(localPosition);
  return *o;
}

void Figure::shape(Object& on, MeshShape kind, float radius, float length, const MaterialRef& material,
                   const Vec3& offset) {
  Object& mesh = part(on, "Mesh", offset);
  if (auto* built = mesh.getComponent<MeshRenderer>()) {  // a copy of a built figure
    built->drawsMerged = true;
    return;
  }
  auto* r = mesh.addComponent<MeshRenderer>();
  r->mesh.shape = kind;
  r->mesh.radius = radius;
  r->mesh.height = length;
  r->mesh.segments = 8;
  r->materials = {material};
  r->castShadows = castShadows;
  r->drawsMerged = true;  // walkers repeat: all of them in a few draws (merged_draws.h)
}

void Figure::wear(const MaterialRef& newShirt) {
  // Stored first, so a figure not built yet gets this shirt in onCreated(); the loop skips parts
  // that do not exist.
  shirt = newShirt;
  for (const char* path : {"Hips/Torso/Mesh", "Hips/ArmL/Mesh", "Hips/ArmR/Mesh"})
    if (Object* o = object().findChild(path))
      if (auto* r = o->getComponent<MeshRenderer>()) r->materials = {shirt};
}

void Figure::onCreated() {
  // A height of 0.2 m or less falls back to 1.75 m.
  const float h = height > 0.2f ? height : 1.75f;
  Object& self = object();
  Object& hips = part(self, "Hips", hipPivot(h, 0));
  // Relative to the hips: half of the way up to the shoulders, 0.28 * 1.75 / 2 = 0.245 m.
  Object& torso = part(hips, "Torso", {0, (kShoulder - kHip) * h / 2, 0});
  shape(torso, MeshShape::Capsule, 0.11f * h, (kShoulder - kHip + 0.06f) * h, shirt, {});
  Object& head = part(hips, "Head", {0, (kHead - kHip) * h, 0});
  shape(head, MeshShape::Sphere, 0.065f * h, 0, skin, {});
  for (float side : {-1.0f, 1.0f}) {
    // Both pivots are measured from the feet, but the arm is a child of the hips, so the hips'
    // position is taken off.
    Object& arm = part(hips, side < 0 ? "ArmL" : "ArmR", shoulderPivot(h, side) - hipPivot(h, 0));
    // Shifting the mesh down by half its length puts its upper end at the pivot, so turning the
    // pivot swings the arm from the shoulder.
    shape(arm, MeshShape::Capsule, 0.035f * h, kArm * h, shirt, {0, -kArm * h / 2, 0});
    Object& leg = part(self, side < 0 ? "LegL" : "LegR", hipPivot(h, side));
    shape(leg, MeshShape::Capsule, 0.05f * h, kLeg * h, trousers, {0, -kLeg * h / 2, 0});
  }
}

}  // namespace ravo
