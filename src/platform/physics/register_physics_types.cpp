/*
 * Enters the physics components, their records and one enumeration into the registry from
 * typeRegistry() under text names, in a single pass that later calls skip.
 */
#include "platform/physics/register_physics_types.h"

#include "platform/core/reflection.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/joint_components.h"
#include "platform/physics/rigid_body.h"

namespace ravo {

void registerPhysicsTypes() {
  TypeRegistry& r = typeRegistry();
  // This one name stands for the whole list: once it is found, nothing below runs.
  if (r.find("RigidBody")) return;  // already done
  r.record<AxisFreeze>("AxisFreeze");
  r.record<JointLimits>("JointLimits");
  r.record<JointSpring>("JointSpring");
  r.record<JointMotor>("JointMotor");
  // Names are paired with values by hand, so a new direction needs its own pair here.
  r.enumeration<CapsuleDirection>("CapsuleDirection",
                                  {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}});
  r.component<RigidBody>("RigidBody");
  // Entered as abstract, unlike the four concrete colliders that follow; Joint and its two kinds
  // repeat the pattern.
  r.abstractComponent<Collider>("Collider");
  r.component<BoxCollider>("BoxCollider");
  r.component<SphereCollider>("SphereCollider");
  r.component<CapsuleCollider>("CapsuleCollider");
  r.component<MeshCollider>("MeshCollider");
  r.abstractComponent<Joint>("Joint");
  r.component<HingeJoint>("HingeJoint");
  r.component<FixedJoint>("FixedJoint");
}

}  // namespace ravo
