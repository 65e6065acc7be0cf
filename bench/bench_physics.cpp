// Step cost of our physics world with N vehicles, next to a plain Bullet world built here with
// the same shapes, the same raycast vehicles and the same step. Compare BM_OurWorld/N with
// BM_PlainBullet/N; the aim is at most 1.05 times.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "plain_vehicle.h"
#include "platform/packages/vehicles/wheeled_vehicle.h"

namespace ravo {
namespace {

constexpr float kStep = 0.02f;          // s
constexpr float kHalfSize = 1000.0f;    // m, the ground is 2 km square
constexpr int kCells = 50;              // per side: 5000 triangles
constexpr float kCruise = 12.0f;        // m/s
constexpr float kWrap = 950.0f;         // m from the centre where straight drivers come back round

// A gently rolling grid of triangles.
struct GroundMesh {
  std::vector<Vec3> points;
  std::vector<uint32_t> indices;

  GroundMesh() {
    float cell = 2 * kHalfSize / kCells;
    for (int z = 0; z <= kCells; ++z) {
      for (int x = 0; x <= kCells; ++x) {
        float px = -kHalfSize + cell * static_cast<float>(x), pz = -kHalfSize + cell * static_cast<float>(z);
        points.push_back({px, 0.6f * std::sin(px / 90.0f) * std::cos(pz / 110.0f), pz});
      }
    }
    auto at = [](int x, int z) { return static_cast<uint32_t>(z * (kCells + 1) + x); };
    for (int z = 0; z < kCells; ++z) {
      for (int x = 0; x < kCells; ++x) {
        indices.insert(indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z), at(x + 1, z + 1), at(x + 1, z)});
      }
    }
  }
};

// Trigger zones (checkpoints) on a 4 x 4 grid: centres in m, and their half size.
constexpr int kZonesPerSide = 4;
const Vec3 kZoneHalf{20, 4, 20};

Vec3 zoneCentre(int i) {
  float spacing = 2 * kWrap / kZonesPerSide;
  return {-kWrap + spacing * (static_cast<float>(i % kZonesPerSide) + 0.5f), 2,
          -kWrap + spacing * (static_cast<float>(i / kZonesPerSide) + 0.5f)};
}

// Where car i starts and whether it drives straight or in a circle.
struct Start {
  Pose pose;
  bool circles = false;
};

Start startOf(int i, int count) {
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  float spacing = 1600.0f / static_cast<float>(side);
  float x = -800.0f + spacing * (static_cast<float>(i % side) + 0.5f);
  float z = -800.0f + spacing * (static_cast<float>(i / side) + 0.5f);
  return {{{x, 1.2f, z}, Quat::fromAxisAngle(Vec3::up(), static_cast<float>(i * 37 % 360))}, i % 2 == 1};
}

// Straight drivers leaving the ground come back in from the other side.
bool wrapped(Vec3& position) {
  bool out = std::fabs(position.x) > kWrap || std::fabs(position.z) > kWrap;
  if (std::fabs(position.x) > kWrap) position.x = -position.x * 0.98f;
  if (std::fabs(position.z) > kWrap) position.z = -position.z * 0.98f;
  return out;
}

// ============================================================================ ours

struct OurScene {
  PhysicsWorld world;
  GroundMesh mesh;
  std::vector<VehicleControls> controls;  // one record per car, sized before the cars are made
  std::vector<std::unique_ptr<WheeledVehicle>> cars;
  std::vector<bool> circles;

  explicit OurScene(int count) {
    ColliderSettings ground;
    ground.shape = ColliderShape::TriangleMesh;
    ground.points = mesh.points;
    ground.indices = mesh.indices;
    world.createCollider(ground);
    for (int i = 0; i < kZonesPerSide * kZonesPerSide; ++i) {
      ColliderSettings zone;
      zone.halfExtents = kZoneHalf;
      zone.pose.position = zoneCentre(i);
      zone.trigger = true;
      world.createCollider(zone);
    }
    VehicleTuning tuning = VehicleTuning::car();
    controls.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      Start start = startOf(i, count);
      cars.push_back(std::make_unique<WheeledVehicle>(world, createChassis(world, tuning, start.pose), tuning,
                                                      controls[static_cast<size_t>(i)]));
      circles.push_back(start.circles);
    }
  }

  void drive() {
    for (size_t i = 0; i < cars.size(); ++i) {
      WheeledVehicle& car = *cars[i];
      controls[i].steer = circles[i] ? 0.5f : 0.0f;
      controls[i].throttle = std::clamp((kCruise - car.forwardSpeed()) * 0.5f, 0.0f, 1.0f);
      Vec3 position = world.position(car.body());
      if (!circles[i] && wrapped(position)) world.setPose(car.body(), {position, world.pose(car.body()).rotation});
    }
  }
};

void BM_OurWorld(benchmark::State& state) {
  OurScene scene(static_cast<int>(state.range(0)));
  for (int i = 0; i < 100; ++i) {  // settle and get going
    scene.drive();
    scene.world.step(kStep);
  }
  for (auto _ : state) {
    scene.drive();
    scene.world.step(kStep);
  }
  state.counters["active"] = static_cast<double>(scene.world.stats().activeBodyCount);
  state.counters["speed"] = scene.cars[0]->forwardSpeed();
  state.counters["height"] = scene.world.pose(scene.cars[0]->body()).position.y;
  state.counters["pairs"] = scene.world.stats().contactPairCount;
}

// ============================================================================ plain Bullet

// The same car as VehicleTuning::car() set up by hand.
struct PlainCar {
  std::unique_ptr<btBoxShape> box;
  std::unique_ptr<btCompoundShape> shape;
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<bench::PlainVehicle> vehicle;
  bool circles = false;
};

struct PlainScene {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  GroundMesh mesh;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> arrays;
  std::unique_ptr<btBvhTriangleMeshShape> groundShape;
  btCollisionObject ground;
  btBoxShape zoneShape{btVector3(kZoneHalf.x, kZoneHalf.y, kZoneHalf.z)};
  std::vector<btCollisionObject> zones = std::vector<btCollisionObject>(kZonesPerSide * kZonesPerSide);
  std::vector<PlainCar> cars;
  VehicleTuning tuning = VehicleTuning::car();

  explicit PlainScene(int count) {
    world.setGravity(btVector3(0, -9.81f, 0));
    indices.assign(mesh.indices.begin(), mesh.indices.end());
    arrays = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(),
                                                          3 * static_cast<int>(sizeof(int)),
                                                          static_cast<int>(mesh.points.size()),
                                                          &mesh.points.data()->x, static_cast<int>(sizeof(Vec3)));
    groundShape = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true);
    ground.setCollisionShape(groundShape.get());
    world.addCollisionObject(&ground);
    for (size_t i = 0; i < zones.size(); ++i) {
      Vec3 c = zoneCentre(static_cast<int>(i));
      zones[i].setCollisionShape(&zoneShape);
      zones[i].setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
      zones[i].setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(&zones[i]);
    }
    cars.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) addCar(cars[static_cast<size_t>(i)], startOf(i, count));
  }

  void addCar(PlainCar& car, const Start& start) {
    btVector3 com(tuning.centerOfMass.x, tuning.centerOfMass.y, tuning.centerOfMass.z);
    car.box = std::make_unique<btBoxShape>(btVector3(tuning.chassisHalfExtents.x, tuning.chassisHalfExtents.y,
                                                     tuning.chassisHalfExtents.z));
    car.shape = std::make_unique<btCompoundShape>(true, 0);
    car.shape->addChildShape(btTransform(btQuaternion::getIdentity(), -com), car.box.get());
    // The box's own inertia moved to the centre of mass, as our world computes it.
    btVector3 inertia;
    car.box->calculateLocalInertia(tuning.mass, inertia);
    inertia += btVector3(com.y() * com.y() + com.z() * com.z(), com.x() * com.x() + com.z() * com.z(),
                         com.x() * com.x() + com.y() * com.y()) * tuning.mass;
    const Pose& p = start.pose;
    btQuaternion rotation(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w);
    btTransform frame(rotation, btVector3(p.position.x, p.position.y, p.position.z));
    frame.setOrigin(frame * com);
    car.motion = std::make_unique<btDefaultMotionState>(frame);
    btRigidBody::btRigidBodyConstructionInfo info(tuning.mass, car.motion.get(), car.shape.get(), inertia);
    info.m_angularDamping = 0.05f;
    car.body = std::make_unique<btRigidBody>(info);
    car.body->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(car.body.get());

    car.vehicle = std::make_unique<bench::PlainVehicle>(world, *car.body, tuning);
    car.circles = start.circles;
  }

  void drive() {
    for (PlainCar& car : cars) {
      bench::PlainVehicle& v = *car.vehicle;
      float speed = v.forwardSpeed();
      v.drive(car.circles ? 0.5f * v.steerLimit(speed) : 0.0f, std::clamp((kCruise - speed) * 0.5f, 0.0f, 1.0f) * 3000.0f);
      btTransform frame = car.body->getWorldTransform();
      Vec3 position{frame.getOrigin().x(), frame.getOrigin().y(), frame.getOrigin().z()};
      if (!car.circles && wrapped(position)) {
        frame.setOrigin(btVector3(position.x, position.y, position.z));
        car.body->setWorldTransform(frame);
        car.body->setInterpolationWorldTransform(frame);
        car.motion->setWorldTransform(frame);
      }
    }
  }
};

void BM_PlainBullet(benchmark::State& state) {
  PlainScene scene(static_cast<int>(state.range(0)));
  for (int i = 0; i < 100; ++i) {
    scene.drive();
    scene.world.stepSimulation(kStep, 0, kStep);
  }
  for (auto _ : state) {
    scene.drive();
    scene.world.stepSimulation(kStep, 0, kStep);
  }
  state.counters["speed"] = scene.cars[0].vehicle->forwardSpeed();
  const btVector3& com = scene.cars[0].body->getWorldTransform().getOrigin();
  state.counters["height"] = com.y() - scene.tuning.centerOfMass.y;
  int touching = 0;
  for (int m = 0; m < scene.dispatcher.getNumManifolds(); ++m) {
    touching += scene.dispatcher.getManifoldByIndexInternal(m)->getNumContacts() > 0 ? 1 : 0;
  }
  state.counters["pairs"] = touching;
}

BENCHMARK(BM_OurWorld)->Arg(1)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainBullet)->Arg(1)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ravo
