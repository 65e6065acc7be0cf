/*
 * Keeps an object's tag, place in the hierarchy, activation and transform consistent, and tells
 * the world about changes once the object is in it. Local position, rotation and scale are the
 * stored truth; world values are a cache, filled on demand from the parent chain. Setters given
 * world values convert them to local ones first, and a placement change then marks the caches
 * below stale and lists watched objects as moved. Activation runs the other way: each object
 * stores its result, and its children work theirs out from it.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/world.h"

namespace ravo {

Object::Object(World& world, std::string name)
    : world_(&world), id_(world.nextObjectId()), name_(std::move(name)), life_(std::make_shared<const bool>(true)) {}

// Defined here because destroying components_ needs the complete Component type, which the header
// only declares.
Object::~Object() = default;

// ============================================================================ identity

void Object::setTag(std::string_view tag) {
  if (!world_->project().hasTag(tag)) {
    logError("Tag: " + std::string(tag) + " is not defined.");
    return;
  }
  if (tag_ == tag) return;
  const std::string old = std::exchange(tag_, std::string(tag));
  if (inWorld_) world_->tagChanged(*this, old);
}

void Object::setLayer(int layer) {
  // Out-of-range layers are pulled in rather than refused: 40 becomes 31, -3 becomes 0.
  layer_ = std::clamp(layer, 0, 31);
  // A layer change lists a watched object as moved but leaves its placement stamp and cache alone.
  noteMoved();
}

// ============================================================================ hierarchy

Object* Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

Object* Object::child(int index) const {
  return index >= 0 && index < childCount() ? children_[static_cast<size_t>(index)] : nullptr;
}

int Object::siblingIndex() const {
  // Top-level objects all report 0, whatever their place among the roots.
  if (!parent_) return 0;
  const auto& list = parent_->children_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

bool Object::isChildOf(const Object& ancestor) const {
  for (const Object* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

void Object::setParent(Object* newParent, bool keepWorldPlacement) {
  if (newParent == parent_) return;
  // A cycle would make every walk up the parent chain, such as root() or countWatches(), run
  // forever.
  if (newParent == this || (newParent && newParent->isChildOf(*this))) {
    logError("cannot parent \"" + name_ + "\" under itself or one of its children");
    return;
  }
  // Read before parent_ changes; a stale cache filled later would be worked out from the new
  // parent.
  const Vec3 p = position();
  const Quat r = rotation();
  const Vec3 s = lossyScale();
  // The whole subtree's watches move with it: with 3 watches here and below, each old ancestor
  // loses 3 and each new one gains 3.
  const int watches = static_cast<int>(watchedBelow_);
  if (parent_) {
    parent_->countWatches(-watches);
    std::erase(parent_->children_, this);
  }
  parent_ = newParent;
  if (parent_) {
    parent_->children_.push_back(this);
    parent_->countWatches(watches);
  }
  if (keepWorldPlacement) {
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
    // World scale 6 under a parent scale of 2 gives local 3. On an axis where the parent's scale
    // is 0 no local value can restore it, so the world value is kept.
    localScale_ = {ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z};
    localRotation_ = parent_ ? parent_->rotation().inverse() * r : r;
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  }
  // Needed even without keepWorldPlacement, as the same local values mean another world placement
  // under the new parent.
  markPlacementChanged();
  if (inWorld_) refreshActiveInHierarchy();
}

Object* Object::findChild(std::string_view relativePath) const {
  const Object* o = this;
  while (!relativePath.empty() && o) {
    const size_t slash = relativePath.find('/');
    const std::string_view segment = relativePath.substr(0, slash);
    const Object* next = nullptr;
    // The first child with a matching name is taken and there is no backtracking: if only the
    // second of two children named "A" has a "B", "A/B" gives null. An empty path gives this
    // object itself.
    for (const Object* c : o->children_)
      if (c->name_ == segment) {
        next = c;
        break;
      }
    o = next;
    relativePath = slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
  }
  return const_cast<Object*>(o);
}

// ============================================================================ activation

void Object::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (inWorld_) refreshActiveInHierarchy();
}

void Object::setStreamedOut(bool out) {
  if (streamedOut_ == out) return;
  streamedOut_ = out;
  if (inWorld_) refreshActiveInHierarchy();
}

void Object::refreshActiveInHierarchy() {
  const bool now = activeIfParentIs() && (!parent_ || parent_->activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  // Set before going down, because the children read this flag from their parent.
  activeInHierarchy_ = now;
  // Parents first when waking, children first when going to sleep, as handlers expect.
  if (now) {
    world_->objectActivationChanged(*this, true);
    // Iterates over a copy, so a handler that re-parents children does not invalidate the loop.
    for (Object* c : std::vector<Object*>(children_)) c->refreshActiveInHierarchy();
  } else {
    for (Object* c : std::vector<Object*>(children_)) c->refreshActiveInHierarchy();
    world_->objectActivationChanged(*this, false);
  }
}

// ============================================================================ transform

void Object::markPlacementChanged() {
  ++placementStamp_;
  worldCacheValid_ = false;
  noteMoved();
  // Below a stale child only watched objects may still need listing as moved.
  for (Object* c : children_)
    if (c->worldCacheValid_ || (c->watchedBelow_ > 0 && world_->movesWatched_)) c->markPlacementChanged();
}

void Object::watchPlacement() {
  ++placementWatchers_;
  countWatches(1);
}

void Object::unwatchPlacement() {
  if (placementWatchers_ == 0) return;
  --placementWatchers_;
  countWatches(-1);
}

void Object::countWatches(int delta) {
  // A negative delta works through unsigned wrap-around: 5 plus the cast of -3 is 2 modulo 2^32.
  for (Object* o = this; o; o = o->parent_) o->watchedBelow_ += static_cast<uint32_t>(delta);
}

void Object::noteMoved() {
  if (placementWatchers_ == 0 || listedAsMoved_ || !world_->movesWatched_) return;
  listedAsMoved_ = true;
  world_->moved_.push_back(this);
}

void Object::updateWorldCache() const {
  if (worldCacheValid_) return;
  if (parent_) {
    parent_->updateWorldCache();
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = scale(parent_->worldScale_, localScale_);
    // With the parent at (10, 0, 0), scale 2 and turned 90 degrees about +y, local (0, 0, 1)
    // scales to (0, 0, 2), turns to (2, 0, 0) and lands at (12, 0, 0).
    worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_.rotate(scale(parent_->worldScale_, localPosition_));
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  worldCacheValid_ = true;
}

void Object::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  markPlacementChanged();
}

void Object::setLocalRotation(const Quat& q) {
  // Quat::inverse() only negates x, y and z, which is a true inverse only for unit quaternions.
  localRotation_ = q.normalized();
  markPlacementChanged();
}

void Object::setLocalScale(const Vec3& s) {
  localScale_ = s;
  markPlacementChanged();
}

Vec3 Object::lossyScale() const {
  updateWorldCache();
  return worldScale_;
}

void Object::setPosition(const Vec3& p) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Object::setRotation(const Quat& q) {
  setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

void Object::setPositionAndRotation(const Vec3& p, const Quat& q) {
  if (parent_) {
    localPosition_ = parent_->inverseTransformPoint(p);
    localRotation_ = (parent_->rotation().inverse() * q).normalized();
  } else {
    localPosition_ = p;
    localRotation_ = q.normalized();
  }
  // Both values are written first, so the subtree is walked once and not twice.
  markPlacementChanged();
}

Vec3 Object::transformPoint(const Vec3& local) const {
  updateWorldCache();
  return worldPosition_ + worldRotation_.rotate(scale(worldScale_, local));
}

Vec3 Object::inverseTransformPoint(const Vec3& world) const {
  updateWorldCache();
  // Undoes transformPoint in reverse order: translation, rotation, then scale. An axis scaled to 0
  // yields 0 instead of a division by zero.
  const Vec3 v = worldRotation_.inverse().rotate(world - worldPosition_);
  const Vec3& s = worldScale_;
  return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

Vec3 Object::transformDirection(const Vec3& local) const { return rotation().rotate(local); }
Vec3 Object::inverseTransformDirection(const Vec3& world) const { return rotation().inverse().rotate(world); }

Mat4 Object::localToWorld() const {
  updateWorldCache();
  return Mat4::translationRotationScale(worldPosition_, worldRotation_, worldScale_);
}

void Object::translate(const Vec3& delta, bool inWorldSpace) {
  // A local delta is rotated but not scaled, so (0, 0, 1) moves one metre along the object's
  // forward whatever its scale.
  setPosition(position() + (inWorldSpace ? delta : rotation().rotate(delta)));
}

void Object::rotate(const Vec3& eulerDegrees, bool inWorldSpace) {
  const Quat q = Quat::fromEuler(eulerDegrees);
  // Multiplying on the left turns about the world's axes, on the right about the object's own.
  if (inWorldSpace)
    setRotation(q * rotation());
  else
    setLocalRotation(localRotation_ * q);
}

void Object::rotateAround(const Vec3& worldPoint, const Vec3& axis, float degrees) {
  const Quat q = Quat::fromAxisAngle(axis, degrees);
  setPositionAndRotation(worldPoint + q.rotate(position() - worldPoint), q * rotation());
}

void Object::lookAt(const Vec3& worldTarget, const Vec3& worldUp) {
  const Vec3 dir = worldTarget - position();
  // The squared length is compared, so a target within about 1 mm gives no usable direction and
  // the rotation stays.
  if (dir.lengthSquared() < kEpsilon) return;
  setRotation(Quat::lookRotation(dir, worldUp));
}

// ============================================================================ components

Component* Object::getComponent(std::string_view typeName) const {
  for (const auto& c : components_)
    if (c->type().isA(typeName)) return c.get();
  return nullptr;
}

Component* Object::addComponent(const TypeInfo& type) {
  if (type.kind != TypeKind::Component || !type.create) return nullptr;
  return attach(type.create());
}

Component* Object::attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = this;
  if (!c->type_) c->type_ = typeRegistry().find(typeid(*c));
  // Thrown before the component is stored, so a failure destroys it and leaves components_
  // unchanged.
  if (!c->type_) throw std::logic_error(std::string("component type not registered: ") + typeid(*c).name());
  components_.push_back(std::move(component));
  if (inWorld_) world_->componentAdded(*c);
  return c;
}

}  // namespace ravo
