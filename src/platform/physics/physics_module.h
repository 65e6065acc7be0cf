// PhysicsModule: runs the physics world inside the engine's frame order and ties it to objects.
//
// One per World, added with World::addModule and provided with World::provide<PhysicsModule>.
// In each fixed step (step 3 of the frame), after every component's onPhysicsStep:
//   1. colliders enabled since the last step join the world (so code that adds a collider and
//      then sets its size gets that size); settings changed on RigidBody fields and objects
//      moved by code are pushed to the bodies. A collider's shape, trigger flag and material
//      are read when it joins: to change them later, switch it off and on again;
//   2. the world steps 0.02 s;
//   3. the placements of moved bodies are written back to their objects;
//   4. trigger and collision reports (entered, stayed, left) go to the components on both
//      objects, and on the body's object when a compound child collider was touched.
// Broken joints are removed. After the frame's steps, the objects of moving bodies that
// interpolate are placed between the last two steps, so a followed car does not judder at
// 60 fps over 50 Hz physics; before the next step they get their true placement back.
//
// Sections: set-up, queries, engine hooks, used by the components.
#pragma once

#include <optional>
#include <set>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace ravo {

class Collider;
class Joint;
class RigidBody;

struct RaycastHit {
  Collider* collider = nullptr;
  RigidBody* body = nullptr;  // null for a static collider
  Object* object = nullptr;   // the collider's object
  Vec3 point;                 // m, world
  Vec3 normal;                // unit, world
  float distance = 0;         // m
};

// What a query may hit; ignore lists skip a vehicle's own colliders, for instance.
struct RaycastFilter {
  uint32_t layerMask = kAllLayers;
  bool includeTriggers = false;
  std::vector<const RigidBody*> ignoreBodies;
  std::vector<const Collider*> ignoreColliders;
};

class PhysicsModule final : public EngineModule {
 public:
  explicit PhysicsModule(World& world);
  ~PhysicsModule() override;

  // ---------------------------------------------------------------- set-up
  PhysicsWorld& physics() { return physics_; }
  void setGravity(const Vec3& g) { physics_.setGravity(g); }
  void setLayersCollide(int a, int b, bool collide) { physics_.setLayersCollide(a, b, collide); }

  // ---------------------------------------------------------------- queries
  std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                    const RaycastFilter& filter = {}) const;
  std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     const RaycastFilter& filter = {}) const;
  std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                       const RaycastFilter& filter = {}) const;
  std::vector<RaycastHit> overlapSphere(const Vec3& center, float radius, const RaycastFilter& filter = {}) const;

  // ---------------------------------------------------------------- engine hooks
  ModuleSlot slot() const override { return ModuleSlot::Physics; }
  void beforePhysicsSteps() override;  // true placements back, for the steps
  void physicsStep(float seconds) override;
  void afterPhysicsSteps() override;   // placements between the last two steps, for the frame
  void addToDigest(uint64_t& digest) const override;

  // ---------------------------------------------------------------- used by the components
  void addBody(RigidBody& body);
  void removeBody(RigidBody& body);
  void addCollider(Collider& collider);
  void removeCollider(Collider& collider);
  void addJoint(Joint& joint);
  void removeJoint(Joint& joint);

 private:
  struct Pair {
    uint32_t a, b;  // collider slots, a < b
    bool trigger;
    auto operator<=>(const Pair&) const = default;
  };

  void pushChanges();
  void pushBody(RigidBody& body);
  void pushCollider(Collider& collider);
  Collider* asCollider(Component& component);  // null unless it is one
  void createPendingJoints();
  void writeBack();
  template <typename PoseOf> void placeInterpolating(PoseOf poseOf);
  void deliverReports();
  bool deliver(Collider& to, Collider* other, const ContactEvent& e, bool toIsA);  // false: no one read it
  bool staysUnread(uint64_t slot, bool trigger) const;  // known that no one on its side reads them
  void noteStaysRead(uint64_t slot, bool trigger, bool read);
  void reportLeft(Collider& collider);  // at once, for every pair the collider is in
  Collider* colliderOf(uint64_t slot, ColliderId id) const;  // null unless the slot still holds id
  RigidBody* nearestBody(const Collider& c) const;
  void attach(Collider& c);
  void detach(Collider& c);
  Pose colliderPose(const Collider& c, const RigidBody* body) const;
  QueryFilter filterFor(const RaycastFilter& f, std::vector<BodyId>& bodies, std::vector<ColliderId>& colliders) const;
  RaycastHit hitOf(const QueryHit& h) const;

  World& world_;
  PhysicsWorld physics_;
  // Tables indexed by slot - 1 (the user value given to the physics world); null when free.
  // Freed slots are reused only after the step's reports are delivered, so a report never
  // reaches a newcomer that took a removed collider's slot.
  std::vector<Ref<RigidBody>> bodies_;
  std::vector<uint32_t> freeBodySlots_;
  std::vector<Ref<RigidBody>> byBodyIndex_;  // by the physics world's index of the body, for writeBack
  std::vector<Ref<Collider>> colliders_;
  std::vector<uint32_t> freeColliderSlots_;
  std::vector<uint32_t> releasedColliderSlots_;
  std::vector<Ref<Collider>> pendingColliders_;  // enabled since the last step
  std::vector<Ref<Joint>> joints_;
  std::set<Pair> pairs_;                  // touching pairs, as last reported
  std::vector<Component*> reportTargets_;  // deliver: the components that read the report, nested
  // By collider slot - 1: the kinds of staying report (bit 0 trigger, bit 1 collision) that no
  // component on the collider's side read when last delivered, while no component has been
  // switched on since (`checkedAt` is World::componentsSwitchedOn + 1 then). Most pairs stay
  // touching for good (people's triggers on the pavement) and nobody reads their stays.
  struct StayReaders {
    uint64_t checkedAt = 0;
    uint8_t unread = 0;
  };
  std::vector<StayReaders> stayReaders_;
  std::vector<std::pair<const std::type_info*, bool>> colliderClasses_;  // asCollider: class, is a collider
};

}  // namespace ravo
