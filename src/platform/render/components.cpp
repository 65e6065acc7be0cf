// Field descriptions of the render components and records, and their registration.
#include "platform/render/render.h"

#include <unordered_map>

#include "platform/render/figure.h"
#include "platform/render/particles.h"
#include "platform/render/water.h"

namespace ravo {

// ============================================================================ live lists

namespace {

// The enabled renderers and lights of one world. The pointers are not owned: onEnabled() adds them
// and onDisabled() takes them out. The order is not stable, because leaving moves the last entry.
struct LiveLists {
  std::vector<MeshRenderer*> renderers;
  std::vector<Light*> lights;
};

// One thread runs every world: a plain map from the world to its lists. A world's entry goes
// when its lists empty, so a later world at the same address starts clean.
std::unordered_map<const World*, LiveLists>& liveLists() {
  static std::unordered_map<const World*, LiveLists> lists;
  return lists;
}

// The entry goes only when both lists are empty, so a world that lost its last light keeps its
// renderers. Erasing destroys the vectors, so a reference from liveRenderers() or liveLights()
// must not be kept past a disable.
void forgetIfEmpty(const World& world) {
  auto it = liveLists().find(&world);
  if (it != liveLists().end() && it->second.renderers.empty() && it->second.lights.empty()) liveLists().erase(it);
}

}  // namespace

// Keeps one rule for every listed component: list[c.liveIndex_] is &c. That lets a component leave
// without a search, however long the list is.
struct LiveListAccess {
  template <class T>
  static void join(std::vector<T*>& list, T& c) {
    // The index is taken before the push, when the size equals the place the component will get:
    // joining a list of 3 gives index 3.
    c.liveIndex_ = list.size();
    list.push_back(&c);
  }
  // Swap-remove: the last entry takes the leaver's place and learns its new index.
  template <class T>
  static void leave(std::vector<T*>& list, T& c) {
    // The component must be in this list, which also means the list is not empty. When B leaves
    // [A, B, C, D], D moves to place 1 and the list becomes [A, D, C]. If the leaver is itself the
    // last entry, it is written over itself and then popped.
    T* last = list.back();
    list[c.liveIndex_] = last;
    last->liveIndex_ = c.liveIndex_;
    list.pop_back();
  }
};

// The [] lookup makes the world's entry when its first component is enabled.
void MeshRenderer::onEnabled() { LiveListAccess::join(liveLists()[&world()].renderers, *this); }
void MeshRenderer::onDisabled() {
  // This must pair with an earlier onEnabled() in the same world, since liveIndex_ means a place
  // in that world's list. The entry may be dropped only after the component has left.
  LiveListAccess::leave(liveLists()[&world()].renderers, *this);
  forgetIfEmpty(world());
}
void Light::onEnabled() { LiveListAccess::join(liveLists()[&world()].lights, *this); }
void Light::onDisabled() {
  LiveListAccess::leave(liveLists()[&world()].lights, *this);
  forgetIfEmpty(world());
}

// Uses find() rather than [], so asking about a world with nothing live adds no entry to the map.
// The result is the live list itself, not a copy: enabling or disabling a renderer while looping
// over it changes the list under the loop.
const std::vector<MeshRenderer*>& liveRenderers(const World& world) {
  static const std::vector<MeshRenderer*> none;
  auto it = liveLists().find(&world);
  return it == liveLists().end() ? none : it->second.renderers;
}

// Works like liveRenderers(), with the same limits on keeping or looping over the result.
const std::vector<Light*>& liveLights(const World& world) {
  static const std::vector<Light*> none;
  auto it = liveLists().find(&world);
  return it == liveLists().end() ? none : it->second.lights;
}

// ============================================================================ descriptions

void ViewRect::describe(TypeBuilder<ViewRect>& t) {
  t.field("x", &ViewRect::x).field("y", &ViewRect::y);
  t.field("width", &ViewRect::width).field("height", &ViewRect::height);
}

// The third argument of field() gives the unit of the value, where it has one.
void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView, "deg");
  t.field("nearClip", &Camera::nearClip, "m").field("farClip", &Camera::farClip, "m");
  t.field("viewport", &Camera::viewport).field("depth", &Camera::depth);
  t.field("cullingMask", &Camera::cullingMask).field("clearColor", &Camera::clearColor);
  t.field("clearDepthOnly", &Camera::clearDepthOnly).field("invertCulling", &Camera::invertCulling);
  t.field("targetTexture", &Camera::targetTexture);
  // targetSize() uses these two only while targetScreenHeight is 0 or less.
  t.field("targetWidth", &Camera::targetWidth, "px").field("targetHeight", &Camera::targetHeight, "px");
  // No unit here: the first is a fraction of the screen's height, the second is width divided by
  // height, with 0 meaning the screen's own aspect.
  t.field("targetScreenHeight", &Camera::targetScreenHeight).field("targetAspect", &Camera::targetAspect);
  // CameraTargets::update() treats values below 1 as 1, which is every frame.
  t.field("updateEvery", &Camera::updateEvery, "frames");
  t.field("drawsFog", &Camera::drawsFog).field("drawsShadows", &Camera::drawsShadows);
}

// One record serves every shape, and a shape need not fill all of it: Figure sets only shape,
// radius, height and segments.
void MeshDesc::describe(TypeBuilder<MeshDesc>& t) {
  t.field("shape", &MeshDesc::shape).field("size", &MeshDesc::size, "m");
  t.field("radius", &MeshDesc::radius, "m").field("height", &MeshDesc::height, "m");
  t.field("width", &MeshDesc::width, "m").field("segments", &MeshDesc::segments);
  t.field("path", &MeshDesc::path, "m").field("heights", &MeshDesc::heights, "m");
  t.field("sections", &MeshDesc::sections);
  t.field("variant", &MeshDesc::variant).field("variants", &MeshDesc::variants);
  t.field("tile", &MeshDesc::tile, "m").field("uvOrigin", &MeshDesc::uvOrigin).field("uvSize", &MeshDesc::uvSize);
  t.field("dash", &MeshDesc::dash, "m");
}

void HullSection::describe(TypeBuilder<HullSection>& t) {
  t.field("z", &HullSection::z, "m").field("bottom", &HullSection::bottom, "m");
  t.field("belt", &HullSection::belt, "m").field("roof", &HullSection::roof, "m");
  t.field("halfWidth", &HullSection::halfWidth, "m").field("roofHalfWidth", &HullSection::roofHalfWidth, "m");
}

// liveIndex_ is not described: it is a place in the running world's list, set by join() and
// changed by leave(), and has no meaning as data.
void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.field("mesh", &MeshRenderer::mesh).field("materials", &MeshRenderer::materials);
  t.field("castShadows", &MeshRenderer::castShadows).field("receiveShadows", &MeshRenderer::receiveShadows);
  t.field("isStatic", &MeshRenderer::isStatic).field("drawsMerged", &MeshRenderer::drawsMerged);
}

void Light::describe(TypeBuilder<Light>& t) {
  t.field("kind", &Light::kind).field("color", &Light::color).field("intensity", &Light::intensity);
  t.field("range", &Light::range, "m").field("spotAngle", &Light::spotAngle, "deg");
  t.field("castsShadows", &Light::castsShadows);
}

void registerRenderTypes() {
  TypeRegistry& r = typeRegistry();
  // Camera stands for the whole set, so a second call does nothing. A type added to this function
  // must come after this check, and registering Camera elsewhere first would skip everything
  // below.
  if (r.find("Camera")) return;  // already done
  // The names are written out by hand, so a new MeshShape value has no name here until it is added
  // to this list.
  r.enumeration<MeshShape>("MeshShape", {{"Box", MeshShape::Box},
                                         {"Cylinder", MeshShape::Cylinder},
                                         {"Capsule", MeshShape::Capsule},
                                         {"Sphere", MeshShape::Sphere},
                                         {"Plane", MeshShape::Plane},
                                         {"RoadStrip", MeshShape::RoadStrip},
                                         {"Wheel", MeshShape::Wheel},
                                         {"HeightField", MeshShape::HeightField},
                                         {"Building", MeshShape::Building},
                                         {"Hull", MeshShape::Hull},
                                         {"Gable", MeshShape::Gable}});
  r.enumeration<LightKind>("LightKind",
                           {{"Directional", LightKind::Directional}, {"Point", LightKind::Point}, {"Spot", LightKind::Spot}});
  r.record<ViewRect>("ViewRect");
  r.record<HullSection>("HullSection");
  r.record<VehicleShape>("VehicleShape");
  r.record<MeshDesc>("MeshDesc");
  r.component<Camera>("Camera");
  r.component<MeshRenderer>("MeshRenderer");
  r.component<Light>("Light");
  r.component<ParticleSystem>("ParticleSystem");
  r.component<Water>("Water");
  r.component<Figure>("Figure");
}

}  // namespace ravo
