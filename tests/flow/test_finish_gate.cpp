// The game's finish gate template: a vehicle body driving into it is reported entering a trigger
// tagged "Finish", and the gate's arch and posts do not stop it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "flow_test_world.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"

namespace ravo {
namespace {

// Counts entries into triggers tagged "Finish", as the vehicle's finish detector does.
class FinishProbe : public Component {
 public:
  int entered = 0;
  static void describe(TypeBuilder<FinishProbe>&) {}

 protected:
  void onTriggerEntered(const CollisionReport& r) override {
    if (r.other && r.other->tag() == "Finish") ++entered;
  }
};

std::string gameFile(const std::string& relative) {
  std::stringstream text;
  text << std::ifstream(RAVO_CONTENT_DIR "/" + relative).rdbuf();
  return text.str();
}

class FinishGate : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!typeRegistry().find("FinishProbe")) typeRegistry().component<FinishProbe>("FinishProbe");
    t.world.addModule(&physics);
    t.world.provide<PhysicsModule>(&physics);
  }
  void TearDown() override {
    t.world.unloadScene();  // before the physics module goes
    t.world.removeModule(&physics);
  }

  test::FlowTestWorld t;
  PhysicsModule physics{t.world};
};

TEST_F(FinishGate, AVehicleDrivingThroughIsReportedAndNotStopped) {
  t.content.templ("FinishGate", gameFile("templates/FinishGate.json"));
  std::filesystem::create_directories(t.content.root() / "materials");
  t.content.write("materials/Marker.json", gameFile("materials/Marker.json"));
  t.content.scene("Gate", R"({"objects": [
    {"name": "Ground", "components": [{"type": "BoxCollider", "center": [0, -0.5, 0], "size": [100, 1, 100], "friction": 0}]},
    {"template": "FinishGate", "name": "FinishSatu"},
    {"name": "Car", "tag": "Player", "layer": "Vehicle", "transform": {"position": [0, 0.8, -20]},
     "components": [{"type": "RigidBody", "mass": 1000, "drag": 0}, {"type": "BoxCollider", "size": [1.7, 1.4, 3.8], "friction": 0},
                    {"type": "FinishProbe"}]}]})");
  ASSERT_TRUE(t.world.loadScene("Gate")) << (t.log.empty() ? "" : t.log.back());
  Object* car = t.world.findByPath("/Car");
  t.frames(1, 0.02);
  car->getComponent<RigidBody>()->setVelocity({0, 0, 10});
  t.frames(250, 0.02);
  EXPECT_EQ(car->getComponent<FinishProbe>()->entered, 1);
  EXPECT_GT(car->position().z, 10);  // through the gate and on
}

}  // namespace
}  // namespace ravo
