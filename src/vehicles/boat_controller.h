// BoatController: the boat's water model, on its root object beside its RigidBody.
//
// Before the first frame it measures the hull once: the volume of the closed meshes of
// `meshFilters` and their bounding box along the boat's own axes. Every physics step, while the
// boat is in a water volume (a WaterSurface trigger it entered) and has a propeller:
//   - buoyancy: mass x gravity + volume x fraction under water x fluidDensity against gravity,
//     applied at a point that moves towards the side and end that dip (above the centre unless
//     `flippable`, so the boat rights itself);
//   - drive: propeller forward x motorForce x "Vertical", while the propeller is below the water,
//     applied at a point shifted sideways by "Horizontal" (that is the steering);
//   - water drag: fractions of the velocity (boat axes sideways and along, world vertical) and of
//     the angular velocity taken off every step.
// The engine sound and the spume behind the propeller follow the throttle. The boat floats
// whether anyone steers it or not: boarding switches only `canControl` (ControlSwitch), never
// the component or the body. Leaving any trigger volume forgets the water; a water volume the
// boat is still in gives it back at the next step's report, so only leaving the water itself
// leaves the boat to gravity. With no hull meshes it logs so and does nothing.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/packages/vehicles/vehicle_control_unit.h"

namespace ravo {

class AudioSource;
class MeshRenderer;
class ParticleSystem;
class RigidBody;
class WaterSurface;

class BoatController : public Component, public ControlSwitch {
 public:
  bool canControl = true;         // player input is read; otherwise throttle and steer are 0
  SoundRef engineSound;           // engine loop
  Ref<ParticleSystem> engineSpume;  // optional spray behind the propeller
  Ref<Object> enginePropeller;    // point and direction of the drive force
  Ref<Object> centerOfMass;       // optional: its local position is added to the body's
  float motorForce = 10000;       // N at full throttle
  float rudderSensivity = 1;      // sideways shift of the drive point, and rudder, per steering
  std::vector<Ref<MeshRenderer>> meshFilters;  // the hull meshes
  float steer = 0;                // -1..1, read by Rudder

  void setControlled(bool controlled) override { canControl = controlled; }
  bool controlled() const override { return canControl; }

  // Volume of one closed mesh in world units, m³: positive whichever way its triangles face.
  static float VolumeOfMesh(const MeshRenderer& meshFilter);
  static float SignedVolumeOfTriangle(const Vec3& p1, const Vec3& p2, const Vec3& p3);

  // Fraction 0..1 of a hull box of height h (centre at boatY + centerY) below waterLevel.
  static float PercentUnderWater(float waterLevel, float boatY, float centerY, float h);
  // One step of water drag on a body turned by `rotation`: `velocity` loses drag.x sideways and
  // drag.z along (the boat's axes) then drag.y vertically (world); `angular` loses angularDrag
  // per world component. Fractions per step.
  static void DampInWater(Vec3& velocity, Vec3& angular, const Quat& rotation, const Vec3& drag,
                          const Vec3& angularDrag);

  float underWater() const { return percentUnderWater; }  // 0..1
  float hullVolume() const { return volume; }  // m³
  Vec3 hullSize() const { return size; }  // m
  Vec3 hullCenter() const { return boundingBoxCenter; }
  float throttle() const { return motor; }
  const WaterSurface* water() const { return waterSurface.get(); }
  // The drive point for the present steering, world, m (the propeller's position when straight).
  Vec3 drivePoint() const;

  static void describe(TypeBuilder<BoatController>& t);

 protected:
  void onFirstFrame() override;
  void onPhysicsStep() override;
  void onTriggerEntered(const CollisionReport& report) override;
  void onTriggerStayed(const CollisionReport& report) override;
  void onTriggerLeft(const CollisionReport& report) override;

 private:
  void measureHull();
  void setUpSpume();
  void buoyancy();
  void drive(float waterLevel);
  void dampInWater();
  void playEngineSound(float dt);
  void spumeEmission(bool on);

  Ref<RigidBody> r;
  Ref<WaterSurface> waterSurface;
  Vec3 size{3, 3, 6};
  float volume = 0;
  float percentUnderWater = 0;
  float fluidDensity = 1000;      // kg/m³
  bool flippable = false;
  Vec3 boundingBoxCenter;
  float motor = 0;
  Vec3 velocity;                  // m/s, the boat's axes, for the drag step
  Vec3 defaultSpumePos;
  Vec3 waterDrag{0.08f, 0.17f, 0.005f};        // per step: sideways, vertical (world), along
  Vec3 waterAngularDrag{0.08f, 0.01f, 0.08f};   // per step, world axes
  Ref<AudioSource> a;
  float rpmPitch = 0;
  float deltaTorque = 0;
  bool ready_ = false;            // the hull was measured
};

}  // namespace ravo
