// Step cost of our physics world with N vehicles, next to a plain Bullet world built here with
// the same shapes, the same raycast vehicles and the same step. Compare BM_OurWorld/N/g with
// BM_PlainBullet/N/g; the aim is at most 1.05 times. Two grounds (g): 0, a 2 km square of 5,000
// triangles with 16 trigger zones, half the cars driving straight (wrapping round at the edge),
// half circling; 1, the same square in 80,000 triangles with 361 solid boxes (buildings) on a
// 100 m grid and every car circling between them. The plain world sets its resting statics as a
// plain Bullet user does to skip Bullet's refresh of every bound each step (asleep, the forced
// refresh off); ours skips it by itself.
#include <algorithm>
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
constexpr int kSmallCells = 50;         // per side: 5,000 triangles
constexpr int kLargeCells = 200;        // per side: 80,000 triangles
constexpr float kBlockSpacing = 100;    // m between the large ground's boxes
const Vec3 kBlockHalf{4, 3, 4};         // m
constexpr float kCruise = 12.0f;        // m/s
constexpr float kWrap = 950.0f;         // m from the centre where straight drivers come back round

// A gently rolling grid of triangles.
struct GroundMesh {
  std::vector<Vec3> points;
  std::vector<uint32_t> indices;

  explicit GroundMesh(int cells) {
    float cell = 2 * kHalfSize / static_cast<float>(cells);
    for (int z = 0; z <= cells; ++z) {
      for (int x = 0; x <= cells; ++x) {
        float px = -kHalfSize + cell * static_cast<float>(x), pz = -kHalfSize + cell * static_cast<float>(z);
        points.push_back({px, 0.6f * std::sin(px / 90.0f) * std::cos(pz / 110.0f), pz});
      }
    }
    auto at = [cells](int x, int z) { return static_cast<uint32_t>(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z) {
      for (int x = 0; x < cells; ++x) {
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

// The large ground's solid boxes: every 100 m from -900 to 900 each way.
constexpr int kBlocksPerSide = 19;

Vec3 blockCentre(int i) {
  return {-900 + kBlockSpacing * static_cast<float>(i % kBlocksPerSide), kBlockHalf.y,
          -900 + kBlockSpacing * static_cast<float>(i / kBlocksPerSide)};
}

// Where car i starts and whether it drives straight or in a circle. On the large ground every
// car circles in the middle of a square of four boxes (50 m from each side: its circle is
// about 30 m across).
struct Start {
  Pose pose;
  bool circles = false;
};

Start startOf(int i, int count, bool large) {
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  if (large) {
    const Vec3 at{-850 + kBlockSpacing * static_cast<float>(i % side), 1.2f, -850 + kBlockSpacing * static_cast<float>(i / side)};
    return {{at, Quat::fromAxisAngle(Vec3::up(), static_cast<float>(i * 37 % 360))}, true};
  }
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

// The static boxes of a ground: trigger zones on the small one, solid blocks on the large one.
struct StaticBox {
  Vec3 centre, half;
  bool trigger = false;
};

std::vector<StaticBox> staticBoxes(bool large) {
  std::vector<StaticBox> boxes;
  if (large) {
    for (int i = 0; i < kBlocksPerSide * kBlocksPerSide; ++i) boxes.push_back({blockCentre(i), kBlockHalf, false});
  } else {
    for (int i = 0; i < kZonesPerSide * kZonesPerSide; ++i) boxes.push_back({zoneCentre(i), kZoneHalf, true});
  }
  return boxes;
}

// ============================================================================ ours

struct OurScene {
  PhysicsWorld world;
  GroundMesh mesh;
  std::vector<VehicleControls> controls;  // one record per car, sized before the cars are made
  std::vector<std::unique_ptr<WheeledVehicle>> cars;
  std::vector<bool> circles;

  OurScene(int count, bool large) : mesh(large ? kLargeCells : kSmallCells) {
    ColliderSettings ground;
    ground.shape = ColliderShape::TriangleMesh;
    ground.points = mesh.points;
    ground.indices = mesh.indices;
    world.createCollider(ground);
    for (const StaticBox& b : staticBoxes(large)) {
      ColliderSettings box;
      box.halfExtents = b.half;
      box.pose.position = b.centre;
      box.trigger = b.trigger;
      world.createCollider(box);
    }
    VehicleTuning tuning = VehicleTuning::car();
    controls.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      Start start = startOf(i, count, large);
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
  OurScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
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
  std::vector<StaticBox> boxes;
  std::vector<std::unique_ptr<btBoxShape>> boxShapes;
  std::vector<btCollisionObject> statics;
  std::vector<PlainCar> cars;
  VehicleTuning tuning = VehicleTuning::car();

  // Resting: bounds set once, never refreshed.
  void addStatic(btCollisionObject& object) {
    world.addCollisionObject(&object);
    world.updateSingleAabb(&object);
    object.forceActivationState(ISLAND_SLEEPING);
  }

  PlainScene(int count, bool large) : mesh(large ? kLargeCells : kSmallCells), boxes(staticBoxes(large)) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    indices.assign(mesh.indices.begin(), mesh.indices.end());
    arrays = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(),
                                                          3 * static_cast<int>(sizeof(int)),
                                                          static_cast<int>(mesh.points.size()),
                                                          &mesh.points.data()->x, static_cast<int>(sizeof(Vec3)));
    groundShape = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true);
    ground.setCollisionShape(groundShape.get());
    addStatic(ground);
    statics.resize(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      const StaticBox& b = boxes[i];
      if (i == 0 || !(b.half == boxes[i - 1].half)) boxShapes.push_back(std::make_unique<btBoxShape>(btVector3(b.half.x, b.half.y, b.half.z)));
      statics[i].setCollisionShape(boxShapes.back().get());
      statics[i].setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.centre.x, b.centre.y, b.centre.z)));
      int flags = btCollisionObject::CF_STATIC_OBJECT;
      if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      statics[i].setCollisionFlags(flags);
      addStatic(statics[i]);
    }
    cars.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) addCar(cars[static_cast<size_t>(i)], startOf(i, count, large));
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
  PlainScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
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

// With --benchmark_repetitions=N the aggregates include the least of the repetitions ("min").
double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_OurWorld)
    ->ArgNames({"cars", "ground"})
    ->ArgsProduct({{1, 10, 50, 200}, {0, 1}})
    ->ComputeStatistics("min", least)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainBullet)
    ->ArgNames({"cars", "ground"})
    ->ArgsProduct({{1, 10, 50, 200}, {0, 1}})
    ->ComputeStatistics("min", least)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ravo
