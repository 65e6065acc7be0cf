/*
 * Floats and drives a boat from a hull measured once at the start. Trigger reports set or clear
 * the water the boat is in; each physics step reads the controls, works out how much of the hull
 * is under that water, and from it applies buoyancy, propeller drive and water drag. The submerged
 * fraction must be worked out first, because buoyancy, drag and the engine sound all read it.
 * Until the hull has been measured with a volume above 0, the physics step does nothing.
 */
#include "vehicles/boat_controller.h"

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particles.h"
#include "platform/render/render.h"
#include "vehicles/engine_loop.h"
#include "vehicles/water_surface.h"

namespace ravo {

namespace {

// The world-axis box round a renderer's mesh, at its object's placement.
void growByRenderer(const MeshRenderer& renderer, const MeshData& mesh, Vec3& lo, Vec3& hi) {
  const Object& o = renderer.object();
  // The three low bits of i choose the lower or upper bound for x, y and z: i = 5 gives max x, min
  // y, max z. All eight corners are needed because the object's rotation can make any of them the
  // outermost one.
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{(i & 1) ? mesh.boundsMax.x : mesh.boundsMin.x, (i & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                      (i & 4) ? mesh.boundsMax.z : mesh.boundsMin.z};
    const Vec3 w = o.transformPoint(corner);
    lo = minOf(lo, w);
    hi = maxOf(hi, w);
  }
}

}  // namespace

void BoatController::describe(TypeBuilder<BoatController>& t) {
  t.field("canControl", &BoatController::canControl).field("engineSound", &BoatController::engineSound);
  t.field("engineSpume", &BoatController::engineSpume).field("enginePropeller", &BoatController::enginePropeller);
  t.field("centerOfMass", &BoatController::centerOfMass).field("motorForce", &BoatController::motorForce, "N");
  t.field("rudderSensivity", &BoatController::rudderSensivity).field("meshFilters", &BoatController::meshFilters);
}

// Volume of the tetrahedron between the triangle and the origin, signed by which way the triangle
// faces. Summed over a closed mesh, the parts outside it cancel. The corners (1,0,0), (0,1,0),
// (0,0,1) leave only v123 = 1, which gives 1/6.
float BoatController::SignedVolumeOfTriangle(const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  const float v321 = p3.x * p2.y * p1.z, v231 = p2.x * p3.y * p1.z, v312 = p3.x * p1.y * p2.z;
  const float v132 = p1.x * p3.y * p2.z, v213 = p2.x * p1.y * p3.z, v123 = p1.x * p2.y * p3.z;
  return (-v321 + v231 + v312 - v132 - v213 + v123) * 0.16666667f;
}

float BoatController::VolumeOfMesh(const MeshRenderer& meshFilter) {
  const MeshData mesh = generateMesh(meshFilter.mesh);
  float sum = 0;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    sum += SignedVolumeOfTriangle(mesh.positions[mesh.indices[i]], mesh.positions[mesh.indices[i + 1]],
                                  mesh.positions[mesh.indices[i + 2]]);
  const Vec3 s = meshFilter.object().lossyScale();
  // The sum is in the mesh's own units, so the scale factors are multiplied in afterwards: a scale
  // of 2, 1, 1 doubles it. The absolute values keep mirrored scales and reversed triangles
  // positive.
  return std::abs(sum) * std::abs(s.x * s.y * s.z);
}

void BoatController::onFirstFrame() {
  r = object().getComponent<RigidBody>();
  const std::string path = world().pathOf(&object());
  if (!r) {
    logError("BoatController on " + path + ": no RigidBody; the boat is not set up");
    return;
  }
  // An empty list counts as having no hull meshes too, so it ends here as well.
  if (std::none_of(meshFilters.begin(), meshFilters.end(), [](const Ref<MeshRenderer>& m) { return bool(m); })) {
    logError("BoatController on " + path + ": no hull meshes in meshFilters; the boat is not set up");
    return;
  }
  r->drag = 0.1f;
  r->angularDrag = 0.8f;
  r->interpolate = true;
  // Must come before setUpSpume, which uses the measured width.
  measureHull();
  if (centerOfMass) r->centerOfMass += centerOfMass->localPosition();
  a = &engineLoop(object(), engineSound);
  setUpSpume();
  ready_ = volume > 0;
  if (!ready_) logError("BoatController on " + path + ": the hull meshes enclose no volume; the boat is not set up");
}

// Measured along the boat's own axes: turned level for the measure, then back. The body keeps
// its mass: its colliders are taken to be the hull, so the density mass / volume gives it again.
void BoatController::measureHull() {
  const Quat turned = object().rotation();
  object().setRotation(Quat::identity());
  volume = 0;
  // The box starts as the boat's own position, so it takes in that point even when the meshes lie
  // to one side of it.
  Vec3 lo = object().position(), hi = lo;
  for (const Ref<MeshRenderer>& m : meshFilters) {
    if (!m) continue;
    growByRenderer(*m, generateMesh(m->mesh), lo, hi);
    // Volumes are simply added, so space shared by overlapping meshes counts once for each of
    // them.
    volume += VolumeOfMesh(*m);
  }
  size = hi - lo;
  // Kept as an offset from the boat's position, so it stays usable as the boat moves.
  boundingBoxCenter = (lo + hi) * 0.5f - object().position();
  object().setRotation(turned);
}

void BoatController::setUpSpume() {
  if (!engineSpume) return;
  defaultSpumePos = engineSpume->object().localPosition();
  engineSpume->emitting = false;
  engineSpume->sizeOverLife = {{0, 0.25f}, {0.85f, 1}};
  engineSpume->sizeMultiplier = size.x;
}

// Steering right moves the push to the left of the propeller, which turns the bow right: with
// sensitivity 1, steer 1 and a hull 3 m wide the shift is 1.5 m.
Vec3 BoatController::drivePoint() const {
  if (!enginePropeller) return object().position();
  return enginePropeller->position() - enginePropeller->right() * (rudderSensivity * steer * size.x * 0.5f);
}

void BoatController::onPhysicsStep() {
  if (!ready_) return;
  const float dt = world().clock().deltaTime;
  const Input* in = world().service<Input>();
  motor = canControl && in ? in->axis("Vertical") : 0.0f;
  steer = canControl && in ? in->axis("Horizontal") : 0.0f;
  if (!enginePropeller || !waterSurface) {
    // Clearing the fraction makes the engine sound use its out-of-water pitch.
    percentUnderWater = 0;
  } else {
    const float level = waterSurface->GetWaterLevel();
    percentUnderWater = PercentUnderWater(level, object().position().y, boundingBoxCenter.y, size.y);
    if (percentUnderWater > 0) buoyancy();
    drive(level);
    if (percentUnderWater > 0) dampInWater();
  }
  playEngineSound(dt);
}

void BoatController::buoyancy() {
  const Vec3 g = world().service<PhysicsModule>()->physics().gravity();
  // 0.55 of the height above the box's centre lies just over its top.
  const float lift = flippable ? 0 : boundingBoxCenter.y + 0.55f * size.y;
  // right().y is negative when the right side dips, so the point moves to the right: -0.1 on a
  // hull 3 m wide gives 0.15 m. The forward axis works the same way for bow and stern.
  const Vec3 local{-object().right().y * size.x * 0.5f, lift, -object().forward().y * size.z};
  // With g = 9.81 down, 1000 kg, 4 m³ and half under water, this is 9810 N down and 19620 N up, so
  // 9810 N up in all.
  const Vec3 force = g * r->mass + -g * (volume * percentUnderWater * fluidDensity);
  r->addForceAtPoint(force, object().transformPoint(local));
}

void BoatController::drive(float waterLevel) {
  if (enginePropeller->position().y >= waterLevel) return;
  r->addForceAtPoint(enginePropeller->forward() * (motorForce * motor), drivePoint());
  if (!engineSpume) return;
  Object& spume = engineSpume->object();
  // Going back to the starting local position first keeps the spume behind the propeller; setting
  // only the world height on a tilted boat would let its local position creep from step to step.
  spume.setLocalPosition(defaultSpumePos);
  const Vec3 p = spume.position();
  spume.setPosition({p.x, waterLevel, p.z});
  spumeEmission(motor != 0);
}

// A box 2 m high centred at the water level gives 0.5; raised by 0.5 m it gives (-0.5 + 1) / 2 =
// 0.25. A height of 0 returns 0 rather than dividing by it.
float BoatController::PercentUnderWater(float waterLevel, float boatY, float centerY, float h) {
  return h > 0 ? clamp01(((waterLevel - (boatY + centerY)) + 0.5f * h) / h) : 0.0f;
}

// The fractions are not scaled by the step's length, so changing the physics rate changes how
// strongly the water brakes. Sideways and forward speed are cut in the boat's axes before the
// result is turned back, so the vertical cut acts on world up even when the boat heels.
void BoatController::DampInWater(Vec3& v, Vec3& w, const Quat& rotation, const Vec3& drag, const Vec3& angularDrag) {
  w -= scale(w, angularDrag);
  Vec3 local = rotation.inverse().rotate(v);
  local.x -= local.x * drag.x;
  local.z -= local.z * drag.z;
  v = rotation.rotate(local);
  v.y -= v.y * drag.y;
}

void BoatController::dampInWater() {
  Vec3 v = r->velocity(), w = r->angularVelocity();
  DampInWater(v, w, object().rotation(), waterDrag, waterAngularDrag);
  velocity = object().inverseTransformDirection(v);
  r->setAngularVelocity(w);
  r->setVelocity(v);
}

// The pitch in water grows with throttle and speed: at full throttle, 10000 N, 1000 kg and 10 m/s,
// deltaTorque is 10 / 10 / 5 = 0.2 and the pitch 0.7. The clamp at 3.5 keeps it to 4 at full
// throttle. Only the volume is smoothed.
void BoatController::playEngineSound(float dt) {
  const float speed = r->velocity().length();
  const float perMass = r->mass > 0 ? motorForce / r->mass : 0;
  deltaTorque = std::clamp(perMass > 0 ? std::abs(motor * (speed / perMass) / 5) : 0.0f, 0.0f, 3.5f);
  if (!a) return;
  if (!a->isPlaying()) a->Play();
  rpmPitch = lerp(rpmPitch, std::abs(motor), 1.5f * dt);
  a->volume = rpmPitch + 0.5f;
  a->pitch = percentUnderWater > 0 ? std::abs(motor) * deltaTorque + 0.5f : std::max(std::abs(motor) * 1.25f, 0.5f);
}

void BoatController::spumeEmission(bool on) {
  if (!engineSpume) return;
  engineSpume->emitting = on;
  // drive() calls this on every step while the propeller is under water, so play() is left out
  // when the effect is already running.
  if (on && !engineSpume->isPlaying()) engineSpume->play();
}

void BoatController::onTriggerEntered(const CollisionReport& report) {
  if (!report.other) return;
  // A trigger without a WaterSurface leaves the present water alone; entering another water
  // replaces it.
  if (auto* water = report.other->getComponent<WaterSurface>()) waterSurface = water;
}

// Still inside a water volume after leaving some other trigger: that water is taken back at once,
// so a boat passing a buoy's or a sensor's volume, or from one water into the next, floats on.
void BoatController::onTriggerStayed(const CollisionReport& report) {
  if (!waterSurface) onTriggerEntered(report);
}

void BoatController::onTriggerLeft(const CollisionReport&) {
  if (!waterSurface) return;
  waterSurface = nullptr;
  // Without water drive() no longer runs, so the spume has to be stopped here.
  spumeEmission(false);
}

}  // namespace ravo
