// One control path, whatever the order of components: the same drive with a vehicle's input
// adapter listed before and after the component that drives the vehicle gives the same
// trajectory, step for step, for every kind that takes its controls through the record.
#include <vector>

#include "driving_session.h"
#include "platform/core/reflection.h"
#include "platform/packages/vehicles/vehicle_controller.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_controls.h"
#include "vehicles/vehicle_kereta_input.h"

namespace ravo::test {
namespace {

constexpr int kSteps = 300;  // of 0.02 s, one per frame

struct Kind {
  const char* name;
  float mass, height;  // kg; m of the body's centre above the ground at the start
  Vec3 size;           // m, the box collider
  std::vector<const char*> drives;   // the component that drives the vehicle (and what it needs)
  std::vector<const char*> adapter;  // the input adapter, in its own order
};
const Kind kKinds[] = {
    {"road vehicle", 1200, 1.2f, {1.8f, 0.7f, 4.2f}, {"VehicleController"}, {"VehicleTombolInput"}},
    {"train", 12000, 1.6f, {2.5f, 2.8f, 12}, {"VehicleController"}, {"VehicleKeretaInput"}},
    {"path car", 1200, 1.2f, {1.8f, 0.7f, 4.2f}, {"VehicleController"}, {"CarMovement", "CarControl"}},
    {"motorbike", 220, 0.9f, {0.4f, 0.8f, 1.8f}, {"MotorbikeController"}, {"MotorbikeInput"}},
};

class ControlOrderTest : public DrivingSession {
 protected:
  // Builds the vehicle switched off, so every component is on it before any of them wakes.
  Object& build(const Kind& kind, bool adapterFirst) {
    Object& o = *world().createObject("Vehicle");
    o.setActive(false);
    o.setPosition({0, kind.height, 0});
    o.addComponent<RigidBody>()->mass = kind.mass;
    o.addComponent<BoxCollider>()->size = kind.size;
    const auto add = [&o](const std::vector<const char*>& types) {
      for (const char* type : types) o.addComponent(*typeRegistry().find(type));
    };
    if (adapterFirst) add(kind.adapter);
    add(kind.drives);
    if (!adapterFirst) add(kind.adapter);
    if (auto* train = o.getComponent<VehicleKeretaInput>()) {
      o.getComponent<VehicleController>()->tuning = VehicleTuning::bus();
      train->mainSlider = &get<Slider>("/TrainPanel/Main");
      train->breakSlider = &get<Slider>("/TrainPanel/Brake");
    }
    o.setActive(true);
    return o;
  }

  // Settle, drive off, turn, brake hard with the handbrake on: the player's hands step by step.
  void hands(int step) {
    const bool driving = step >= 50 && step < 200, braking = step >= 200;
    input().holdAxis("Vertical", driving ? 1.0f : braking ? -1.0f : 0.0f);
    input().holdAxis("Horizontal", step >= 120 && step < 230 ? 0.6f : 0.0f);
    input().holdAxis("Jump", step >= 240 ? 1.0f : 0.0f);
    get<Slider>("/TrainPanel/Main").setValue(driving ? 1.0f : 0.0f);
    get<Slider>("/TrainPanel/Brake").setValue(braking ? 1.0f : 0.0f);
  }

  std::vector<Pose> drive(const Kind& kind, bool adapterFirst) {
    start("Order", "Tombol");
    Object& vehicle = build(kind, adapterFirst);
    std::vector<Pose> trajectory;
    for (int step = 0; step < kSteps; ++step) {
      hands(step);
      frames(1, 0.02);
      trajectory.push_back({vehicle.position(), vehicle.rotation()});
    }
    TearDown();
    return trajectory;
  }
};

// The first step at which the two differ in placement, -1 when none does.
int firstDifference(const std::vector<Pose>& a, const std::vector<Pose>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i].position == b[i].position) || !(a[i].rotation == b[i].rotation)) return static_cast<int>(i);
  return -1;
}

TEST_F(ControlOrderTest, AdapterBeforeOrAfterTheDrivingComponentGivesTheSameTrajectory) {
  for (const Kind& kind : kKinds) {
    const std::vector<Pose> after = drive(kind, false), before = drive(kind, true);
    EXPECT_GT(distance(after.front().position, after.back().position), 10.0f) << kind.name << " did not drive";
    EXPECT_EQ(firstDifference(before, after), -1) << kind.name;
  }
}

}  // namespace
}  // namespace ravo::test
