// The button door: its sequences' step counts, angles and the rotating flag, one step per frame
// starting in the frame of the press; and, as the world's doors are built, a solid leaf whose
// collider swings with it.
#include "platform/core/object.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"
#include "props/open_door.h"
#include "props_world.h"

namespace ravo {
namespace {

class OpenDoorTest : public test::PropsWorld {
 protected:
  OpenDoorTest() {
    Object* frame = world.createObject("Frame");
    frame->setEulerAngles({0, 30, 0});  // the door turns in its own local frame
    leaf = world.createObject("Leaf", frame);
    door = leaf->addComponent<OpenDoor>();
    world.runFrame(1.0 / 60);
  }
  // Frames (the press's own included) in which the door moved, over `frames` frames after the
  // press; the press happens between two frames, as a button's handler runs.
  int movingFrames(void (OpenDoor::*press)(), int count) {
    Quat last = leaf->localRotation();
    (door->*press)();
    int moved = !approximately(leaf->localRotation(), last, 1e-4f);
    for (int i = 0; i < count; ++i) {
      last = leaf->localRotation();
      world.runFrame(1.0 / 60);
      moved += !approximately(leaf->localRotation(), last, 1e-4f);
    }
    return moved;
  }
  float yaw() const { return leaf->localEulerAngles().y; }
  float pitch() const { return leaf->localEulerAngles().x; }

  Object* leaf = nullptr;
  OpenDoor* door = nullptr;
};

TEST_F(OpenDoorTest, TiltTakes650StepsToMinus65DegreesAboutLocalX) {
  EXPECT_EQ(movingFrames(&OpenDoor::KeKanan, 700), 650);
  EXPECT_NEAR(deltaAngle(0, pitch()), -65, 0.05);
  EXPECT_NEAR(deltaAngle(0, yaw()), 0, 0.05);
  EXPECT_FALSE(door->rotating());
}

TEST_F(OpenDoorTest, RotatingIsSetFromThePressUntilAFrameAfterTheLastStep) {
  door->KeKiri();
  EXPECT_TRUE(door->rotating());
  frames(14);  // steps 2..15
  EXPECT_TRUE(door->rotating());
  frames(1);
  EXPECT_FALSE(door->rotating());
}

TEST_F(OpenDoorTest, TheTiltsClosingFormNeverMovesTheDoor) {
  EXPECT_EQ(movingFrames(&OpenDoor::NoKanan, 30), 0);
  EXPECT_FALSE(door->rotating());
  movingFrames(&OpenDoor::KeKanan, 700);
  EXPECT_EQ(movingFrames(&OpenDoor::NoKanan, 30), 0);  // nor brings a tilted door back
}

TEST_F(OpenDoorTest, SwingOpenTakes15StepsOfMinus3Degrees) {
  EXPECT_EQ(movingFrames(&OpenDoor::KeKiri, 30), 15);
  EXPECT_NEAR(deltaAngle(0, yaw()), -45, 0.01);
}

TEST_F(OpenDoorTest, TwoOpeningPressesMakeMinus90AndAClosingPressTurnsBack45) {
  door->KeKiri();
  door->KeKiri();
  frames(30);
  EXPECT_NEAR(deltaAngle(0, yaw()), -90, 0.01);
  EXPECT_EQ(movingFrames(&OpenDoor::NoKiri, 30), 15);
  EXPECT_NEAR(deltaAngle(0, yaw()), -45, 0.01);
}

TEST_F(OpenDoorTest, SwingCloseStopsWhenTheWholeYawReadsZero) {
  movingFrames(&OpenDoor::KeKiri, 30);
  movingFrames(&OpenDoor::NoKiri, 30);  // back at 0 after its 15 steps
  EXPECT_NEAR(deltaAngle(0, yaw()), 0, 0.01);
  leaf->setLocalEulerAngles({0, 351.5f, 0});
  EXPECT_EQ(movingFrames(&OpenDoor::NoKiri, 30), 3);  // 354.5, 357.5, 0.5: then it reads 0
  EXPECT_NEAR(yaw(), 0.5f, 0.01);
}

TEST_F(OpenDoorTest, SwingCloseOnADoorWithinTheFirstDegreeDoesNothing) {
  for (float start : {0.0f, 0.5f, 0.99f}) {
    SCOPED_TRACE(start);
    leaf->setLocalEulerAngles({0, start, 0});
    EXPECT_EQ(movingFrames(&OpenDoor::NoKiri, 20), 0);
    EXPECT_FALSE(door->rotating());
  }
}

// A door as the world builds it: the collider on the hinge's own object, its centre half a leaf
// out, so the leaf's solid turns with the button's steps. A ball rolled at the doorway bounces off
// the shut door and rolls through once it has swung open.
class SolidDoor : public test::PropsWorld {
 protected:
  SolidDoor() {
    Object* hinge = world.createObject("Hinge");
    auto* leaf = hinge->addComponent<BoxCollider>();
    leaf->center = {0.7f, 1.1f, 0};
    leaf->size = {1.4f, 2.2f, 0.06f};
    door = hinge->addComponent<OpenDoor>();
    frames(1, 0.02);
  }
  // Where a ball rolled from in front of the doorway towards it is after two seconds (z, m).
  float rolledThrough() {
    Object* ball = world.createObject("Ball");
    ball->setPosition({0.7f, 1, 2});
    auto* rb = ball->addComponent<RigidBody>();
    rb->useGravity = false;
    ball->addComponent<SphereCollider>()->radius = 0.3f;
    frames(1, 0.02);
    rb->setVelocity({0, 0, -3});
    frames(100, 0.02);
    const float z = ball->position().z;
    world.destroy(ball);
    frames(1, 0.02);
    return z;
  }
  std::optional<RaycastHit> across(float z) const {  // along +x at height 1.1, from x = -3
    return physics.raycast({-3, 1.1f, z}, {1, 0, 0}, 6);
  }
  OpenDoor* door = nullptr;
};

TEST_F(SolidDoor, TheShutLeafStopsABodyAndTheOpenOneLetsItThrough) {
  EXPECT_GT(rolledThrough(), 0.2f) << "shut: the ball stays in front";
  door->KeKiri();
  door->KeKiri();
  frames(20, 0.02);  // swung to -90 deg: the leaf stands out of the doorway, along +z
  EXPECT_LT(rolledThrough(), -2.0f) << "open: the ball rolls through";
  door->NoKiri();
  door->NoKiri();
  frames(20, 0.02);
  EXPECT_GT(rolledThrough(), 0.2f) << "shut again";
}

TEST_F(SolidDoor, ItsColliderIsWhereTheLeafHasSwung) {
  EXPECT_FALSE(across(0.7f)) << "shut, the leaf lies along x";
  door->KeKiri();
  door->KeKiri();
  frames(20, 0.02);
  const std::optional<RaycastHit> hit = across(0.7f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.x, -0.03f, 0.01f);
  EXPECT_EQ(hit->object, world.findByPath("/Hinge"));
}

}  // namespace
}  // namespace ravo
