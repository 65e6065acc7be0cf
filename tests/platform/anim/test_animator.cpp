#include <cmath>

#include "platform/anim/anim_fixture.h"

namespace ravo {
namespace {

using test::Json;

// Notes the animator's state as its per-frame and after-update handlers see it.
class StateWatcher : public Component {
 public:
  std::vector<std::pair<std::string, float>> inFrame, afterUpdates;
  static void describe(TypeBuilder<StateWatcher>&) {}

 protected:
  void onFrame() override { inFrame.push_back(look()); }
  void onAfterUpdates() override { afterUpdates.push_back(look()); }

 private:
  std::pair<std::string, float> look() const {
    const Animator* a = object().getComponent<Animator>();
    return {a->currentState(), a->normalizedTime()};
  }
};

// A character controller that applies root motion itself.
class Walker : public Component, public RootMotionReceiver {
 public:
  Vec3 travelled;
  static void describe(TypeBuilder<Walker>&) {}
  void onRootMotion(const RootMotion& m) override {
    travelled += m.deltaPosition;
    object().setPosition(object().position() + m.deltaPosition);
  }
};

class Animators : public test::AnimWorld {
 protected:
  Animators() {
    if (!typeRegistry().find("StateWatcher")) {
      typeRegistry().component<StateWatcher>("StateWatcher");
      typeRegistry().component<Walker>("Walker");
    }
    clip("Idle", test::moveClip("Body", {}, {0, 1, 0}, 1, true));
    clip("Walk", test::moveClip("Body", {}, {0, 0, 1}, 2, true));
    clip("Jump", test::moveClip("Body", {}, {0, 2, 0}, 0.5f, false));
  }
  static Json states() {
    return Json::array({{{"name", "Idle"}, {"clip", "Idle"}}, {{"name", "Walk"}, {"clip", "Walk"}},
                        {{"name", "Jump"}, {"clip", "Jump"}}});
  }
};

TEST_F(Animators, ExitTimeCrossingHandsTheRestOfTheStepToTheDestination) {
  struct Case {
    float blend;
    int frames;
    std::string state;
    float normalized;
    float progress;  // of the blend
  };
  // Steps of 0.25 s on a 1 s Idle: it crosses 0.9 in the fourth frame, 0.1 s before its end.
  const std::vector<Case> cases = {
      {0, 4, "Walk", 0.1f / 2, 0},                 // a cut: Walk has played 0.1 s of its 2 s
      {0.5f, 4, "Idle", 1.0f, 0.1f / 0.5f},        // blending: the source is still current
      {0.5f, 6, "Walk", (0.1f + 0.5f) / 2, 0},     // blend over after 0.5 s; Walk played 0.6 s
  };
  int n = 0;
  for (const Case& k : cases) {
    const std::string name = "C" + std::to_string(++n);
    controller(name, oneLayer(states(), Json::array({{{"from", "Idle"}, {"to", "Walk"}, {"exitTime", 0.9}, {"duration", k.blend}}})));
    Animator* a = animated(name);
    frames(k.frames, 0.25f);
    EXPECT_EQ(a->currentState(), k.state) << "blend " << k.blend << ", frames " << k.frames;
    EXPECT_NEAR(a->normalizedTime(), k.normalized, 1e-5f) << "blend " << k.blend << ", frames " << k.frames;
    EXPECT_NEAR(a->transitionProgress(), k.progress, 1e-5f);
    EXPECT_EQ(a->nextState(), k.progress > 0 ? "Walk" : "");
    EXPECT_EQ(a->isInTransition(), k.progress > 0);
    world.destroy(&a->object());
  }
}

TEST_F(Animators, FrameHandlersSeeTheLastAdvanceAndAfterUpdatesSeeThisOne) {
  controller("C", oneLayer(states(), Json::array({{{"from", "Idle"}, {"to", "Walk"}, {"exitTime", 0.9}}})));
  Animator* a = animated("C");
  auto* watcher = a->object().addComponent<StateWatcher>();
  frames(4, 0.25f);
  using Seen = std::vector<std::pair<std::string, float>>;
  EXPECT_EQ(watcher->inFrame, (Seen{{"Idle", 0}, {"Idle", 0.25f}, {"Idle", 0.5f}, {"Idle", 0.75f}}));
  EXPECT_EQ(watcher->afterUpdates.back().first, "Walk");
  EXPECT_NEAR(watcher->afterUpdates.back().second, 0.05f, 1e-5f);
}

TEST_F(Animators, NormalizedTimeGrowsPastOneOnlyForLoopingClips) {
  controller("C", oneLayer(states(), Json::array()));
  Animator* a = animated("C");
  frames(6, 0.25f);
  EXPECT_FLOAT_EQ(a->normalizedTime(), 1.5f);
  a->play("Jump");
  EXPECT_EQ(a->currentState(), "Jump");
  frames(6, 0.25f);
  EXPECT_FLOAT_EQ(a->normalizedTime(), 1.0f);
  EXPECT_EQ(world.findByPath("/Character")->localPosition(), Vec3(0, 0, 0));  // no "Body" child: nothing moves
}

TEST_F(Animators, ConditionsAndTriggersChooseTheNextState) {
  const Json parameters = Json::array({{{"name", "Speed"}, {"type", "float"}}, {{"name", "Jump"}, {"type", "trigger"}}});
  const Json transitions = Json::array(
      {{{"from", "Idle"}, {"to", "Walk"}, {"conditions", Json::array({{{"parameter", "Speed"}, {"mode", "greater"}, {"threshold", 0.1}}})}},
       {{"from", "Jump"}, {"to", "Idle"}, {"exitTime", 1}}});
  const Json any = Json::array({{{"to", "Jump"}, {"conditions", Json::array({{{"parameter", "Jump"}, {"mode", "if"}}})}}});
  controller("C", oneLayer(states(), transitions, parameters, any));
  Animator* a = animated("C");
  frames(2, 0.1f);
  EXPECT_EQ(a->currentState(), "Idle");
  a->setFloat("Speed", 0.5f);
  frames(1, 0.1f);
  EXPECT_EQ(a->currentState(), "Walk");
  a->setTrigger("Jump");
  frames(1, 0.1f);
  EXPECT_EQ(a->currentState(), "Jump");
  EXPECT_FALSE(a->getBool("Jump"));  // used by the transition
  a->setFloat("Speed", 0);
  frames(5, 0.1f);                   // 0.5 s Jump clip ends: back to Idle by exit time
  EXPECT_EQ(a->currentState(), "Idle");
  a->setBool("Speed", true);         // wrong type: logged, nothing changes
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(Animators, CurvesPoseChildrenBySmoothOrLinearKeys) {
  Json c = test::moveClip("Body", {0, 0, 0}, {0, 0, 4}, 1, false, "smooth");
  c["curves"].push_back(test::moveClip("Body/Arm", {0, 0, 0}, {0, 0, 4}, 1, false)["curves"][0]);
  c["curves"].push_back({{"path", "Body/Arm"}, {"property", "active"},
                         {"keys", Json::array({{{"time", 0}, {"value", true}}, {{"time", 0.5}, {"value", false}}})}});
  c["curves"].push_back({{"path", "Body"}, {"property", "rotation"},
                         {"keys", Json::array({{{"time", 0}, {"value", {0, 0, 0}}}, {{"time", 1}, {"value", {0, 90, 0}}}})}});
  clip("Pose", c);
  controller("C", oneLayer(Json::array({{{"name", "Pose"}, {"clip", "Pose"}}}), Json::array()));
  Animator* a = animated("C");
  Object* body = world.createObject("Body", &a->object());
  Object* arm = world.createObject("Arm", body);
  frames(1, 0.25f);
  EXPECT_NEAR(body->localPosition().z, 4 * (0.25f * 0.25f * (3 - 2 * 0.25f)), 1e-4f);  // eased
  EXPECT_NEAR(arm->localPosition().z, 1, 1e-4f);                                      // straight
  EXPECT_TRUE(arm->activeSelf());
  EXPECT_TRUE(approximately(body->localRotation(), Quat::fromEuler(0, 22.5f, 0)));
  frames(1, 0.25f);
  EXPECT_FALSE(arm->activeSelf());
}

// Two clips share one value (Arm) and not another (Leg, which the second one lists first).
// During the blend the shared value lies between the two, the other is the second's; once no
// state animates Leg, code may place it; a new Arm is posed as the old one was.
TEST_F(Animators, ATransitionBlendsWhatBothAnimateAndLeavesTheRestToCode) {
  auto constant = [](const char* path, const char* property, Vec3 v) {
    return Json{{"path", path}, {"property", property},
                {"keys", Json::array({{{"time", 0}, {"value", {v.x, v.y, v.z}}}})}};
  };
  clip("Hold", {{"length", 1}, {"loop", true}, {"curves", Json::array({constant("Arm", "position", {1, 0, 0})})}});
  clip("Wave", {{"length", 1}, {"loop", true},
                {"curves", Json::array({constant("Leg", "rotation", {0, 90, 0}), constant("Arm", "position", {3, 0, 0})})}});
  const Json parameters = Json::array({{{"name", "Go"}, {"type", "trigger"}}, {{"name", "Back"}, {"type", "trigger"}}});
  const Json transitions = Json::array(
      {{{"from", "Hold"}, {"to", "Wave"}, {"duration", 1}, {"conditions", Json::array({{{"parameter", "Go"}, {"mode", "if"}}})}},
       {{"from", "Wave"}, {"to", "Hold"}, {"conditions", Json::array({{{"parameter", "Back"}, {"mode", "if"}}})}}});
  controller("C", oneLayer(Json::array({{{"name", "Hold"}, {"clip", "Hold"}}, {{"name", "Wave"}, {"clip", "Wave"}}}),
                           transitions, parameters));
  Animator* a = animated("C");
  Object* arm = world.createObject("Arm", &a->object());
  Object* leg = world.createObject("Leg", &a->object());
  const Quat byCode = Quat::fromEuler(0, 10, 0);
  leg->setLocalRotation(byCode);
  frames(1, 0.1f);
  EXPECT_NEAR(arm->localPosition().x, 1, 1e-5f);
  EXPECT_TRUE(approximately(leg->localRotation(), byCode));
  a->setTrigger("Go");
  frames(2, 0.25f);  // half-way through the blend
  EXPECT_NEAR(arm->localPosition().x, 2, 1e-5f);
  EXPECT_TRUE(approximately(leg->localRotation(), Quat::fromEuler(0, 90, 0)));
  a->setTrigger("Back");
  frames(4, 0.25f);  // the blend ends, then a cut back to Hold
  EXPECT_EQ(a->currentState(), "Hold");
  leg->setLocalRotation(byCode);
  world.destroy(arm);
  frames(1, 0.1f);  // the old Arm is gone at the end of that frame
  Object* newArm = world.createObject("Arm", &a->object());
  frames(2, 0.1f);
  EXPECT_TRUE(approximately(leg->localRotation(), byCode));
  EXPECT_NEAR(newArm->localPosition().x, 1, 1e-5f);
}

// A finished one-shot holds its last pose; playing it again, or an upper layer blending from
// where code put a part, must still show.
TEST_F(Animators, AHeldPoseFollowsPlayAndWhereCodeMovedAPart) {
  clip("Reach", test::moveClip("Arm", {0, 0, 0}, {0, 0, 2}, 0.5f, false));
  clip("Lift", test::moveClip("Leg", {0, 2, 0}, {0, 2, 0}, 1, false));
  Json doc = oneLayer(Json::array({{{"name", "Reach"}, {"clip", "Reach"}}}), Json::array());
  doc["layers"].push_back({{"name", "Upper"}, {"weight", 0.5}, {"states", Json::array({{{"name", "Lift"}, {"clip", "Lift"}}})}});
  controller("C", doc);
  Animator* a = animated("C");
  Object* arm = world.createObject("Arm", &a->object());
  Object* leg = world.createObject("Leg", &a->object());
  frames(8, 0.25f);  // both clips have ended
  EXPECT_NEAR(arm->localPosition().z, 2, 1e-5f);
  leg->setLocalPosition({0, 4, 0});
  frames(1, 0.25f);
  EXPECT_NEAR(leg->localPosition().y, 3, 1e-5f);  // half-way from where code put it to the clip's
  a->play("Reach", 0, 0.5f);
  frames(1, 0);
  EXPECT_NEAR(arm->localPosition().z, 1, 1e-5f);
  a->setLayerWeight(1, 0);
  a->speed = 0;
  frames(2, 0.25f);
  EXPECT_NEAR(arm->localPosition().z, 1, 1e-5f);
  arm->setLocalPosition({0, 0, 5});
  frames(1, 0.25f);
  EXPECT_NEAR(arm->localPosition().z, 1, 1e-5f);  // a still pose is still applied
}

TEST_F(Animators, UpperLayerBlendsByItsWeight) {
  clip("Lift", test::moveClip("Body", {0, 2, 0}, {0, 2, 0}, 1, true));
  Json doc = oneLayer(states(), Json::array());
  doc["layers"].push_back({{"name", "Upper"}, {"weight", 0.5}, {"states", Json::array({{{"name", "Lift"}, {"clip", "Lift"}}})}});
  controller("C", doc);
  Animator* a = animated("C");
  Object* body = world.createObject("Body", &a->object());
  frames(2, 0.25f);  // Idle lifts Body to y = 0.5 at 0.5 s; Lift holds it at 2
  EXPECT_NEAR(body->localPosition().y, (0.5f + 2) / 2, 1e-4f);
  a->setLayerWeight(1, 0);
  frames(2, 0.25f);
  EXPECT_NEAR(body->localPosition().y, 1.0f, 1e-4f);
}

TEST_F(Animators, RootMotionMovesTheCharacterByTheClipsDistance) {
  clip("Stride", test::moveClip("", {}, {0, 0, 2}, 1, true));
  controller("C", oneLayer(Json::array({{{"name", "Stride"}, {"clip", "Stride"}}}), Json::array()));
  Animator* a = animated("C", true);
  auto* walker = a->object().addComponent<Walker>();
  a->object().setEulerAngles({0, 90, 0});  // facing +x
  frames(75, 0.02f);                       // one and a half plays of the loop
  EXPECT_TRUE(approximately(a->object().position(), {3, 0, 0}, 1e-3f));
  EXPECT_TRUE(approximately(walker->travelled, {3, 0, 0}, 1e-3f));
  walker->setEnabled(false);               // no receiver: the animator moves the object itself
  frames(25, 0.02f);
  EXPECT_TRUE(approximately(a->object().position(), {4, 0, 0}, 1e-3f));
  a->applyRootMotion = false;              // off: the curve places the object directly
  frames(1, 0.02f);
  EXPECT_NEAR(a->object().localPosition().z, 2 * 0.02f, 1e-4f);
}

}  // namespace
}  // namespace ravo
