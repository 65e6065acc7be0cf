#include "platform/physics/physics_module.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/joint_components.h"
#include "platform/physics/rigid_body.h"

namespace ravo {

namespace {

template <class T>
uint32_t takeSlot(std::vector<Ref<T>>& table, std::vector<uint32_t>& free, T* item) {
  if (!free.empty()) {
    const uint32_t slot = free.back();
    free.pop_back();
    table[slot - 1] = item;
    return slot;
  }
  table.emplace_back(item);
  return static_cast<uint32_t>(table.size());
}

Pose compose(const Pose& outer, const Pose& inner) {
  return {outer.position + outer.rotation.rotate(inner.position), outer.rotation * inner.rotation};
}

bool samePose(const Pose& a, const Pose& b) {
  return approximately(a.position, b.position, 1e-5f) && approximately(a.rotation, b.rotation, 1e-3f);
}

}  // namespace

PhysicsModule::PhysicsModule(World& world) : world_(world) {}
PhysicsModule::~PhysicsModule() = default;

// ============================================================================ bodies

void PhysicsModule::addBody(RigidBody& b) {
  BodySettings s = b.settings();
  b.slot_ = takeSlot(bodies_, freeBodySlots_, &b);
  s.userValue = b.slot_;
  b.body_ = physics_.createBody(s);
  if (b.body_.index >= byBodyIndex_.size()) byBodyIndex_.resize(b.body_.index + 1);
  byBodyIndex_[b.body_.index] = &b;
  b.appliedMass_ = b.mass;
  b.appliedDrag_ = b.drag;
  b.appliedAngularDrag_ = b.angularDrag;
  b.appliedGravity_ = b.useGravity;
  b.appliedKinematic_ = b.isKinematic;
  b.appliedCenterOfMass_ = b.centerOfMass;
  b.appliedFreezePosition_ = b.freezePosition;
  b.appliedFreezeRotation_ = b.freezeRotation;
  b.syncedStamp_ = b.object().placementStamp();
  // Colliders below that were static (or on a body further up) now belong to this body.
  for (Collider* c : b.object().getComponentsInChildren<Collider>())
    if (c->collider_.isValid() && nearestBody(*c) == &b && c->attachedBody() != &b) {
      detach(*c);
      attach(*c);
    }
}

void PhysicsModule::removeBody(RigidBody& b) {
  std::vector<Collider*> attached;
  for (const Ref<Collider>& c : colliders_)
    if (c && c->attachedBody() == &b) attached.push_back(c.get());
  for (Collider* c : attached) detach(*c);
  physics_.destroyBody(b.body_);
  byBodyIndex_[b.body_.index] = nullptr;
  b.body_ = {};
  bodies_[b.slot_ - 1] = nullptr;
  freeBodySlots_.push_back(b.slot_);
  b.slot_ = 0;
  // Still-live colliders fall back to static, or to a body further up.
  for (Collider* c : attached)
    if (c->isActiveAndEnabled()) attach(*c);
}

// ============================================================================ colliders

RigidBody* PhysicsModule::nearestBody(const Collider& c) const {
  for (const Object* o = &c.object(); o; o = o->parent())
    if (auto* rb = o->getComponent<RigidBody>(); rb && rb->body_.isValid()) return rb;
  return nullptr;
}

Pose PhysicsModule::colliderPose(const Collider& c, const RigidBody* body) const {
  const Object& o = c.object();
  const Pose world{o.position(), o.rotation()};
  if (!body) return world;
  const Object& bo = body->object();
  const Quat inverse = bo.rotation().inverse();
  return {inverse.rotate(world.position - bo.position()), inverse * world.rotation};
}

void PhysicsModule::addCollider(Collider& c) {
  // Made at the next step, so code that adds a collider and then sets its size or trigger flag
  // gets what it set.
  c.slot_ = takeSlot(colliders_, freeColliderSlots_, &c);
  c.pending_ = true;
  pendingColliders_.emplace_back(&c);
}

void PhysicsModule::attach(Collider& c) {
  RigidBody* body = nearestBody(c);
  ColliderSettings s = c.shape(c.object().lossyScale());
  c.appliedPose_ = colliderPose(c, body);
  s.pose = compose(c.appliedPose_, s.pose);
  s.body = body ? body->body_ : BodyId{};
  s.trigger = c.isTrigger;
  s.friction = c.friction;
  s.bounce = c.bounce;
  s.layer = c.object().layer();
  s.userValue = c.slot_;
  c.appliedLayer_ = s.layer;
  c.body_ = body;
  if (stayReaders_.size() < colliders_.size()) stayReaders_.resize(colliders_.size());
  stayReaders_[c.slot_ - 1] = {};  // its side (the body's object too) is looked at afresh
  c.syncedStamp_ = c.object().placementStamp();
  c.collider_ = physics_.createCollider(s);
  c.object().watchPlacement();
}

void PhysicsModule::detach(Collider& c) {
  reportLeft(c);
  physics_.destroyCollider(c.collider_);
  c.collider_ = {};
  c.body_ = nullptr;
  c.object().unwatchPlacement();
}

void PhysicsModule::removeCollider(Collider& c) {
  c.pending_ = false;  // its entry in pendingColliders_ is skipped: no search through thousands
  if (c.collider_.isValid()) detach(c);
  colliders_[c.slot_ - 1] = nullptr;
  releasedColliderSlots_.push_back(c.slot_);
  c.slot_ = 0;
}

Collider* PhysicsModule::colliderOf(uint64_t slot, ColliderId id) const {
  if (slot == 0 || slot > colliders_.size()) return nullptr;
  Collider* c = colliders_[slot - 1].get();
  return c && c->collider_ == id ? c : nullptr;
}

// ============================================================================ joints

void PhysicsModule::addJoint(Joint& j) { joints_.emplace_back(&j); }

void PhysicsModule::removeJoint(Joint& j) {
  if (j.joint_.isValid()) physics_.destroyJoint(j.joint_);
  j.joint_ = {};
  std::erase_if(joints_, [&](const Ref<Joint>& r) { return !r || r.get() == &j; });
}

void PhysicsModule::createPendingJoints() {
  for (const Ref<Joint>& ref : joints_) {
    Joint* j = ref.get();
    if (!j || j->joint_.isValid()) continue;
    auto* own = j->object().getComponent<RigidBody>();
    if (!own || !own->body_.isValid()) continue;
    RigidBody* other = j->connectedBody.get();
    if (other && !other->body_.isValid()) continue;
    j->joint_ = j->create(physics_, own->body_, other ? other->body_ : BodyId{});
  }
}

// ============================================================================ the step

namespace {

// Placements the module writes back are its own: colliders under those bodies move with them and
// need no push, so the world does not list them as moved.
struct WritingBack {
  World& world;
  explicit WritingBack(World& w) : world(w) { world.setMovesWatched(false); }
  ~WritingBack() { world.setMovesWatched(true); }
  WritingBack(const WritingBack&) = delete;
  WritingBack& operator=(const WritingBack&) = delete;
};

}  // namespace

void PhysicsModule::physicsStep(float seconds) {
  pushChanges();
  createPendingJoints();
  physics_.step(seconds);
  writeBack();
  deliverReports();
  for (JointId broken : physics_.brokenJoints())
    for (const Ref<Joint>& j : joints_)
      if (j && j->joint_ == broken) world_.destroy(j.get());
  freeColliderSlots_.insert(freeColliderSlots_.end(), releasedColliderSlots_.begin(), releasedColliderSlots_.end());
  releasedColliderSlots_.clear();
}

// Objects moved by code since our last write keep the code's placement (the next step takes it).
template <typename PoseOf>
void PhysicsModule::placeInterpolating(PoseOf poseOf) {
  const WritingBack quiet(world_);
  for (const Ref<RigidBody>& ref : bodies_) {
    RigidBody* b = ref.get();
    if (!b || !b->body_.isValid() || !b->interpolate || b->isKinematic) continue;
    if (b->object().placementStamp() != b->syncedStamp_) continue;
    const Pose p = poseOf(b->body_);
    if (samePose(p, {b->object().position(), b->object().rotation()})) continue;  // resting bodies stay untouched
    b->object().setPositionAndRotation(p.position, p.rotation);
    b->syncedStamp_ = b->object().placementStamp();
  }
}

void PhysicsModule::beforePhysicsSteps() {
  placeInterpolating([this](BodyId id) { return physics_.pose(id); });
}

void PhysicsModule::afterPhysicsSteps() {
  const float alpha = world_.clock().physicsAlpha;
  placeInterpolating([this, alpha](BodyId id) { return physics_.interpolatedPose(id, alpha); });
}

void PhysicsModule::pushChanges() {
  for (const Ref<Collider>& c : std::exchange(pendingColliders_, {}))
    if (c && c->pending_) {  // switched off and on again before this step: entered twice, joins once
      c->pending_ = false;
      attach(*c);
    }
  for (const Ref<RigidBody>& ref : bodies_)
    if (RigidBody* b = ref.get(); b && b->body_.isValid()) pushBody(*b);  // one look at each reference
  // Only colliders whose object code moved or relayered: the world lists them, so thousands of
  // resting colliders cost nothing a step.
  for (Object* moved : world_.takeMovedObjects())
    for (const auto& component : moved->components())
      if (Collider* collider = asCollider(*component); collider && collider->collider_.isValid())
        pushCollider(*collider);
}

// A moved object's components are sorted out each step, and a dynamic_cast that fails walks the
// whole class tree: the answer is kept by class. Classes are told apart by their type_info's
// address, which at worst takes a class twice (once per library that has its own copy).
Collider* PhysicsModule::asCollider(Component& component) {
  const std::type_info* type = &typeid(component);
  for (const auto& [known, isCollider] : colliderClasses_)
    if (known == type) return isCollider ? static_cast<Collider*>(&component) : nullptr;
  auto* collider = dynamic_cast<Collider*>(&component);
  colliderClasses_.emplace_back(type, collider != nullptr);
  return collider;
}

void PhysicsModule::pushBody(RigidBody& b) {
  const BodyId id = b.body_;
  if (b.mass != b.appliedMass_ && b.mass > 0) physics_.setMass(id, b.appliedMass_ = b.mass);
  if (b.drag != b.appliedDrag_ || b.angularDrag != b.appliedAngularDrag_)
    physics_.setDrag(id, b.appliedDrag_ = b.drag, b.appliedAngularDrag_ = b.angularDrag);
  if (b.useGravity != b.appliedGravity_) physics_.setUseGravity(id, b.appliedGravity_ = b.useGravity);
  if (b.isKinematic != b.appliedKinematic_) physics_.setKinematic(id, b.appliedKinematic_ = b.isKinematic);
  if (!(b.centerOfMass == b.appliedCenterOfMass_)) physics_.setCenterOfMass(id, b.appliedCenterOfMass_ = b.centerOfMass);
  if (!(b.freezePosition == b.appliedFreezePosition_) || !(b.freezeRotation == b.appliedFreezeRotation_)) {
    b.appliedFreezePosition_ = b.freezePosition;
    b.appliedFreezeRotation_ = b.freezeRotation;
    physics_.setFreeze(id, {b.freezePosition.x, b.freezePosition.y, b.freezePosition.z},
                       {b.freezeRotation.x, b.freezeRotation.y, b.freezeRotation.z});
  }
  if (b.hasKinematicTarget_ && b.isKinematic) {
    physics_.moveKinematic(id, b.kinematicTarget_);
  } else if (b.object().placementStamp() != b.syncedStamp_) {
    physics_.setPose(id, {b.object().position(), b.object().rotation()});  // moved by code
    b.syncedStamp_ = b.object().placementStamp();
  }
}

void PhysicsModule::pushCollider(Collider& c) {
  if (c.object().layer() != c.appliedLayer_) physics_.setColliderLayer(c.collider_, c.appliedLayer_ = c.object().layer());
  if (c.object().placementStamp() == c.syncedStamp_) return;
  c.syncedStamp_ = c.object().placementStamp();
  const RigidBody* body = c.attachedBody();
  if (body && &body->object() == &c.object()) return;  // moves with its body
  const Pose pose = colliderPose(c, body);
  if (samePose(pose, c.appliedPose_)) return;  // only its body moved
  c.appliedPose_ = pose;
  physics_.setColliderPose(c.collider_, compose(pose, c.shape(c.object().lossyScale()).pose));
}

void PhysicsModule::writeBack() {
  const WritingBack quiet(world_);
  for (BodyId id : physics_.movedBodies()) {
    RigidBody* b = id.index < byBodyIndex_.size() ? byBodyIndex_[id.index].get() : nullptr;
    if (!b || b->body_ != id) continue;
    if (b->isKinematic && !b->hasKinematicTarget_) continue;  // the code places it
    const Pose p = physics_.pose(id);
    b->object().setPositionAndRotation(p.position, p.rotation);
    b->syncedStamp_ = b->object().placementStamp();
    b->hasKinematicTarget_ = false;
  }
}

// ============================================================================ reports

void PhysicsModule::deliverReports() {
  // Read in place: only a step changes the list (colliders switched off by handlers have their
  // leaving reported after the next step).
  for (const ContactEvent& e : physics_.contactEvents()) {
    const bool stayed = e.phase == ContactPhase::Stayed;
    if (stayed && staysUnread(e.userValueA, e.isTrigger) && staysUnread(e.userValueB, e.isTrigger)) continue;
    Collider* a = colliderOf(e.userValueA, e.a);
    Collider* b = colliderOf(e.userValueB, e.b);
    const Pair pair{static_cast<uint32_t>(std::min(e.userValueA, e.userValueB)),
                    static_cast<uint32_t>(std::max(e.userValueA, e.userValueB)), e.isTrigger};
    if (e.phase == ContactPhase::Left) {
      if (!pairs_.erase(pair)) continue;  // already reported when a side went away
    } else if (!a || !b) {
      continue;
    } else if (e.phase == ContactPhase::Entered) {
      // A pair stays with the same two ids from its entry on (a collider that leaves gets a new
      // id when it comes back), so one that stays is listed already.
      pairs_.insert(pair);
    }
    // A handler may switch colliders off: after one ran, both sides are looked up again.
    const bool read = a && deliver(*a, b, e, true);
    if (a && stayed) noteStaysRead(e.userValueA, e.isTrigger, read);
    if (read) b = colliderOf(e.userValueB, e.b);
    if (!b) continue;
    const bool readB = deliver(*b, read ? colliderOf(e.userValueA, e.a) : a, e, false);
    if (stayed) noteStaysRead(e.userValueB, e.isTrigger, readB);
  }
}

bool PhysicsModule::staysUnread(uint64_t slot, bool trigger) const {
  if (slot == 0 || slot > stayReaders_.size()) return false;
  const StayReaders& r = stayReaders_[slot - 1];
  return r.checkedAt == world_.componentsSwitchedOn() + 1 && (r.unread & (trigger ? 1u : 2u));
}

// Called for a side that was just delivered a staying report. One that nobody read ran no
// handler, so the count it is kept against is the one it was found at.
void PhysicsModule::noteStaysRead(uint64_t slot, bool trigger, bool read) {
  StayReaders& r = stayReaders_[slot - 1];
  const uint64_t now = world_.componentsSwitchedOn() + 1;
  if (r.checkedAt != now) r = {now, 0};
  const uint8_t bit = trigger ? 1u : 2u;
  r.unread = read ? static_cast<uint8_t>(r.unread & ~bit) : static_cast<uint8_t>(r.unread | bit);
}

bool PhysicsModule::deliver(Collider& to, Collider* other, const ContactEvent& e, bool toIsA) {
  using K = World::Report;
  const K kind = e.isTrigger ? (e.phase == ContactPhase::Entered  ? K::TriggerEntered
                                : e.phase == ContactPhase::Stayed ? K::TriggerStayed
                                                                  : K::TriggerLeft)
                             : (e.phase == ContactPhase::Entered  ? K::CollisionEntered
                                : e.phase == ContactPhase::Stayed ? K::CollisionStayed
                                                                  : K::CollisionLeft);
  // Only those who read this report: most colliders (road pieces, terrain, traffic) have no one.
  // A handler may switch colliders off, whose leaving is delivered at once: each delivery lists
  // its targets after those of the ones it runs inside, and takes them off when done.
  const size_t first = reportTargets_.size();
  const auto add = [&](const Object& o) {
    for (const auto& c : o.components())
      if (World::listens(*c, kind)) reportTargets_.push_back(c.get());
  };
  add(to.object());
  if (RigidBody* body = to.attachedBody(); body && &body->object() != &to.object()) add(body->object());
  const size_t end = reportTargets_.size();
  if (end == first) return false;
  CollisionReport r;
  r.collider = other;
  r.other = other ? &other->object() : nullptr;
  r.otherRoot = r.other ? r.other->root() : nullptr;
  r.ownCollider = &to;
  for (const ContactPoint& p : e.points) r.contacts.push_back({p.position, toIsA ? p.normal : -p.normal});
  r.relativeVelocity = toIsA ? e.relativeVelocity : -e.relativeVelocity;
  r.impulse = e.impulse.length();
  for (size_t t = first; t < end; ++t) World::deliver(*reportTargets_[t], kind, r);
  reportTargets_.resize(first);
  return true;
}

void PhysicsModule::reportLeft(Collider& c) {
  std::vector<Pair> gone;
  for (const Pair& p : pairs_)
    if (p.a == c.slot_ || p.b == c.slot_) gone.push_back(p);
  for (const Pair& p : gone) {
    pairs_.erase(p);
    const uint32_t otherSlot = p.a == c.slot_ ? p.b : p.a;
    Collider* other = otherSlot && otherSlot <= colliders_.size() ? colliders_[otherSlot - 1].get() : nullptr;
    ContactEvent e;
    e.phase = ContactPhase::Left;
    e.isTrigger = p.trigger;
    deliver(c, other, e, true);
    if (other) deliver(*other, &c, e, true);
  }
}

// ============================================================================ queries

QueryFilter PhysicsModule::filterFor(const RaycastFilter& f, std::vector<BodyId>& bodies,
                                     std::vector<ColliderId>& colliders) const {
  for (const RigidBody* b : f.ignoreBodies)
    if (b) bodies.push_back(b->id());
  for (const Collider* c : f.ignoreColliders)
    if (c) colliders.push_back(c->id());
  return {f.layerMask, f.includeTriggers, bodies, colliders};
}

RaycastHit PhysicsModule::hitOf(const QueryHit& h) const {
  RaycastHit out;
  out.collider = colliderOf(h.userValue, h.collider);
  out.body = out.collider ? out.collider->attachedBody() : nullptr;
  out.object = out.collider ? &out.collider->object() : nullptr;
  out.point = h.point;
  out.normal = h.normal;
  out.distance = h.distance;
  return out;
}

std::optional<RaycastHit> PhysicsModule::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 const RaycastFilter& filter) const {
  std::vector<BodyId> bodies;
  std::vector<ColliderId> colliders;
  const auto hit = physics_.raycast(origin, direction, maxDistance, filterFor(filter, bodies, colliders));
  return hit ? std::optional(hitOf(*hit)) : std::nullopt;
}

std::vector<RaycastHit> PhysicsModule::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                  const RaycastFilter& filter) const {
  std::vector<BodyId> bodies;
  std::vector<ColliderId> colliders;
  std::vector<RaycastHit> out;
  for (const QueryHit& h : physics_.raycastAll(origin, direction, maxDistance, filterFor(filter, bodies, colliders)))
    out.push_back(hitOf(h));
  return out;
}

std::optional<RaycastHit> PhysicsModule::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                    float maxDistance, const RaycastFilter& filter) const {
  std::vector<BodyId> bodies;
  std::vector<ColliderId> colliders;
  const auto hit = physics_.sphereCast(origin, radius, direction, maxDistance, filterFor(filter, bodies, colliders));
  return hit ? std::optional(hitOf(*hit)) : std::nullopt;
}

std::vector<RaycastHit> PhysicsModule::overlapSphere(const Vec3& center, float radius, const RaycastFilter& filter) const {
  std::vector<BodyId> bodies;
  std::vector<ColliderId> colliders;
  std::vector<RaycastHit> out;
  for (const QueryHit& h : physics_.overlapSphere(center, radius, filterFor(filter, bodies, colliders)))
    out.push_back(hitOf(h));
  return out;
}

// ============================================================================ digest

void PhysicsModule::addToDigest(uint64_t& digest) const {
  for (const Ref<RigidBody>& b : bodies_) {
    if (!b || !b->body_.isValid()) continue;
    const Vec3 v = physics_.velocity(b->body_), w = physics_.angularVelocity(b->body_);
    const float values[] = {v.x, v.y, v.z, w.x, w.y, w.z};
    const auto* bytes = reinterpret_cast<const unsigned char*>(values);
    for (size_t i = 0; i < sizeof values; ++i) {
      digest ^= bytes[i];
      digest *= 1099511628211ull;
    }
  }
}

}  // namespace ravo
