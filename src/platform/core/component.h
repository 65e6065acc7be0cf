// Component: a piece of behaviour or data attached to an object.
//
// Handlers, in the order the engine calls them (see World for the frame order):
//   onCreated         once, the first time the object is active in the hierarchy (at scene load,
//                     instantiation or activation), even if the component itself is disabled
//   onEnabled         each time it becomes enabled and active (right after onCreated the first time)
//   onFirstFrame      once, at step 2 of the first frame it is enabled and active ("before first
//                     frame"), before any of its per-frame or physics-step handlers
//   onPhysicsStep     every fixed physics step (0.02 s), before the physics world steps
//   onTrigger* / onCollision*  after each physics step: entered, stayed (every step), left
//   onFrame           every frame
//   onAfterUpdates    every frame, after every component's onFrame (cameras move here)
//   onImmediateGui    every frame in the render step, the immediate-mode UI pass
//   onDisabled        each time it stops being enabled and active, and before onDestroyed
//   onDestroyed       once, when the object or the component is removed (end of frame)
// Handlers only run while the component is enabled and its object active in the hierarchy
// (except onCreated and onDestroyed).
//
// Timed sequences (sequence.h) and repeating scheduled calls belong to a component; scheduled
// calls name an argument-less operation registered for the component's type (reflection.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace ravo {

class Component;
class Object;
class World;
struct TypeInfo;

// One contact point of a collision.
struct CollisionContact {
  Vec3 point;   // world, metres
  Vec3 normal;  // world, pointing from the other collider towards this one
};

// What a trigger or collision handler is told about the other side.
struct CollisionReport {
  Component* collider = nullptr;      // the other collider component
  Object* other = nullptr;            // the other collider's object
  Object* otherRoot = nullptr;        // the root of that object's hierarchy
  Component* ownCollider = nullptr;   // this side's collider (a child's, for compound bodies)
  std::vector<CollisionContact> contacts; // empty for triggers
  Vec3 relativeVelocity;              // m/s
  float impulse = 0;                  // total normal impulse this step, N*s
};

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *object_; }
  World& world() const;
  const TypeInfo& type() const { return *type_; }
  const LifeToken& lifeToken() const { return life_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;      // enabled and its object active in the hierarchy
  bool isDestroyed() const { return destroyed_; }

  // Puts a component that took itself off the frame pass (idleFrames) back on it, in its place
  // in the order: woken during the pass before its turn, it still runs in this frame. Whatever
  // changes what its onFrame depends on calls this; nothing when it is not idle.
  void wakeFrames();
  bool framesIdle() const { return (idle_ & kFrameHandler) != 0; }

  // ---------------------------------------------------------------- timed sequences
  // Runs the sequence up to its first wait now. Refused (logged) when the object is inactive.
  SequenceId startSequence(Sequence sequence);
  void stopSequence(SequenceId id);
  void stopAllSequences();

  // ---------------------------------------------------------------- scheduled calls
  // Calls the registered operation `operation` after `delaySeconds` of game time, then every
  // `intervalSeconds` (<= 0: only once). Calls are skipped while the object is inactive.
  void schedule(std::string_view operation, double delaySeconds, double intervalSeconds = 0);
  void cancelScheduled(std::string_view operation);
  void cancelAllScheduled();
  bool isScheduled(std::string_view operation) const;

 protected:
  friend class World;
  friend class Object;
  friend class SceneBuilder;

  virtual void onCreated() {}
  virtual void onEnabled() {}
  virtual void onFirstFrame() {}
  // The four per-frame handlers. A type that leaves one to the base is skipped by that pass from
  // its first call on (the base marks it), so a world of still pieces costs its passes little.
  // An override never calls these base handlers.
  virtual void onPhysicsStep() { leftToBase_ |= kPhysicsStepHandler; }
  virtual void onFrame() { leftToBase_ |= kFrameHandler; }
  virtual void onAfterUpdates() { leftToBase_ |= kAfterUpdatesHandler; }
  virtual void onImmediateGui() { leftToBase_ |= kImmediateGuiHandler; }
  virtual void onDisabled() {}
  virtual void onDestroyed() {}
  // Takes this component off the frame pass until wakeFrames: for an onFrame whose answer
  // changes only when something else changes (a street lamp, with the sky's hour). The
  // component stays idle while its object is switched off and on; whatever it waits for must
  // wake it.
  void idleFrames();
  // The six contact reports, in the order of World::Report. Likewise a type that leaves one to
  // the base is sent that report no more (the base marks it), so the physics builds no report
  // nobody reads.
  virtual void onTriggerEntered(const CollisionReport&) { reportsLeftToBase_ |= 1u << 0; }
  virtual void onTriggerStayed(const CollisionReport&) { reportsLeftToBase_ |= 1u << 1; }
  virtual void onTriggerLeft(const CollisionReport&) { reportsLeftToBase_ |= 1u << 2; }
  virtual void onCollisionEntered(const CollisionReport&) { reportsLeftToBase_ |= 1u << 3; }
  virtual void onCollisionStayed(const CollisionReport&) { reportsLeftToBase_ |= 1u << 4; }
  virtual void onCollisionLeft(const CollisionReport&) { reportsLeftToBase_ |= 1u << 5; }

 private:
  Object* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  LifeToken life_;
  bool enabled_ = true;
  bool created_ = false;        // onCreated ran
  bool live_ = false;           // onEnabled ran and onDisabled has not since
  bool started_ = false;        // onFirstFrame ran
  bool destroyed_ = false;
  uint64_t order_ = 0;          // place in the world's creation order
  static constexpr uint8_t kPhysicsStepHandler = 1, kFrameHandler = 2, kAfterUpdatesHandler = 4,
                           kImmediateGuiHandler = 8;
  uint8_t leftToBase_ = 0;      // per-frame handlers found left to the base, by the bits above
  uint8_t idle_ = 0;            // per-frame handlers taken off their pass until woken, likewise
  uint8_t inPasses_ = 0;        // the passes whose list holds it now, likewise
  uint8_t reportsLeftToBase_ = 0;  // contact reports found left to the base, bit n: World::Report n
};

}  // namespace ravo
