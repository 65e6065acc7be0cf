// The on-foot character walking on the game's own character template: camera-relative and
// world-relative moves, the cap on the stick, crouching under a roof, and the footsteps.
#include <cmath>

#include "boarding/third_person_character.h"
#include "boarding/third_person_user_control.h"
#include "boarding_session.h"
#include "platform/audio/audio.h"
#include "platform/physics/collider_components.h"
#include "support/log_capture.h"

namespace ravo {
namespace {

class Character : public test::BoardingSession {
 protected:
  void SetUp() override {
    ground();
    frames(1);
  }
  void hold(float h, float v) {
    input().holdAxis("HorizontalJoystick", h);
    input().holdAxis("VerticalJoystick", v);
  }
  // Horizontal distance walked in `s` seconds with the stick held at (h, v).
  float walked(Object& who, float h, float v, double s) {
    const Vec3 from = who.position();
    hold(h, v);
    seconds(s);
    hold(0, 0);
    return distance(scale(who.position(), {1, 0, 1}), scale(from, {1, 0, 1}));
  }
};

TEST_F(Character, WalksTheWayTheCameraLooksAndTurnsToFaceIt) {
  camera({0, 3, 0}, {10, 90, 0});  // looking along +x
  Object& c = character({0, 0, 0});
  frames(2);
  hold(0, 1);
  seconds(2);  // turning to the camera's heading on the way
  const Vec3 from = c.position();
  seconds(1);
  const Vec3 way = c.position() - from;
  EXPECT_GT(way.x, 3.0f);
  EXPECT_LT(std::abs(way.z), 0.1f);
  EXPECT_NEAR(c.forward().x, 1.0f, 0.01f);
  EXPECT_NEAR(c.position().y, 0.0f, 0.1f);  // on its feet, on the ground
  // Running: the grounded blend at full "Forward" (idle, walk and run are one blended state).
  EXPECT_EQ(c.getComponent<Animator>()->currentState(), "Grounded");
  EXPECT_GT(c.getComponent<Animator>()->getFloat("Forward"), 0.9f);
}

TEST_F(Character, WithoutAMainCameraWalksAlongTheWorldAxesAndSaysSoOnce) {
  test::LogCapture log;
  Object& c = character({0, 0, 0});
  hold(1, 0);  // world right
  seconds(3);
  EXPECT_EQ(log.linesMentioning({ThirdPersonUserControl::kNoCameraWarning}).size(), 1u);
  EXPECT_GT(c.position().x, 2.0f);
  EXPECT_NEAR(c.forward().x, 1.0f, 0.05f);
}

TEST_F(Character, AStickPastFullDeflectionIsNoFasterThanAFullOne) {
  Object& c = character({0, 0, 0});
  auto* motor = c.getComponent<ThirdPersonCharacter>();
  seconds(1);
  hold(1, 1);  // into the corner: length 1.41
  seconds(2);  // turned to the diagonal by now
  EXPECT_NEAR(motor->forwardAmount(), 1.0f, 0.01f);
  EXPECT_NEAR(c.forward().x, 0.7071f, 0.01f);
  EXPECT_NEAR(c.getComponent<Animator>()->getFloat("Forward"), 1.0f, 0.02f);
  // The fastest pace over half a second: the body's brief losses of the ground only slow it.
  float fastest = 0;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    fastest = std::max(fastest, scale(c.getComponent<RigidBody>()->velocity(), {1, 0, 1}).length());
  }
  EXPECT_NEAR(fastest, 4.0f, 0.1f) << "the run's pace";
}

TEST_F(Character, KeyCCrouchesWithHalfTheCapsuleAndARoofKeepsItDown) {
  Object& c = character({0, 0, 0});
  auto* capsule = c.getComponent<CapsuleCollider>();
  auto* motor = c.getComponent<ThirdPersonCharacter>();
  frames(2);
  input().keyDown("C");
  frames(30);
  EXPECT_TRUE(motor->isCrouching());
  EXPECT_FLOAT_EQ(capsule->height, 0.9f);
  EXPECT_EQ(c.getComponent<Animator>()->currentState(), "Crouching");
  Object* roof = world().createObject("Roof");
  roof->setPosition({0, 1.4f, 0});
  roof->addComponent<BoxCollider>()->size = {3, 0.2f, 3};
  frames(3);
  input().keyUp("C");
  frames(10);
  EXPECT_TRUE(motor->isCrouching()) << "stood up into the roof";
  EXPECT_FLOAT_EQ(capsule->height, 0.9f);
  world().destroy(roof);
  frames(10);
  EXPECT_FALSE(motor->isCrouching());
  EXPECT_FLOAT_EQ(capsule->height, 1.8f);
}

// Every footstep played while walking: the source's clip each time a step mark is passed.
std::vector<std::string> stepsHeard(test::BoardingSession& s, Object& who, int frameCount) {
  auto* motor = who.getComponent<ThirdPersonCharacter>();
  auto* source = who.getComponent<AudioSource>();
  std::vector<std::string> heard;
  float mark = motor->nextStep();
  for (int i = 0; i < frameCount; ++i) {
    source->Stop();
    s.frames(1);
    if (motor->nextStep() == mark) continue;
    mark = motor->nextStep();
    if (source->isPlaying()) heard.push_back(source->clip.name);
  }
  return heard;
}

TEST_F(Character, FootstepsNeverPlayTheSameClipTwiceRunning) {
  Object& c = character({0, 0, 0});
  frames(2);
  hold(0, 1);
  const std::vector<std::string> heard = stepsHeard(*this, c, 60 * 12);
  ASSERT_GE(heard.size(), 10u);
  for (size_t i = 1; i < heard.size(); ++i) EXPECT_NE(heard[i], heard[i - 1]) << "step " << i;
}

TEST_F(Character, NoFootstepsWhileAirborneThoughTheMarksGoOn) {
  Object& c = character({0, 60, 0});
  auto* motor = c.getComponent<ThirdPersonCharacter>();
  frames(2);
  hold(0, 1);
  const float before = motor->nextStep();
  const std::vector<std::string> heard = stepsHeard(*this, c, 60 * 2);  // still falling
  EXPECT_FALSE(motor->isGrounded());
  EXPECT_GT(motor->nextStep(), before);
  EXPECT_TRUE(heard.empty());
}

TEST_F(Character, WithFootstepSoundsOffTheMarksStillAdvance) {
  Object& c = character({0, 0, 0});
  auto* motor = c.getComponent<ThirdPersonCharacter>();
  motor->footsSoundActive = false;
  frames(2);
  hold(0, 1);
  const std::vector<std::string> heard = stepsHeard(*this, c, 60 * 4);
  EXPECT_TRUE(heard.empty());
  EXPECT_GT(motor->nextStep(), 1.0f);
}

}  // namespace
}  // namespace ravo
