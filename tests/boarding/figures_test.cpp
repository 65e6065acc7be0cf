// The articulated figure, the people carried by waypoint movers, the jump, and the prayer
// place's figure.
#include <tuple>

#include "boarding/anime.h"
#include "boarding/sholat_components.h"
#include "boarding/waypoint_figure.h"
#include "boarding_session.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/figure.h"

namespace ravo {
namespace {

class Figures : public test::BoardingSession {
 protected:
  // A figure with its animator, carried round a square by a waypoint mover.
  template <class Kind>
  Object& walker(const char* controller) {
    Object* o = world().createObject("Walker");
    o->addComponent<Figure>();
    o->addComponent<Animator>()->controller.name = controller;
    auto* mover = o->addComponent<WaypointMover>();
    mover->points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    mover->speed = 1.3f;
    o->addComponent<Kind>();
    return *o;
  }
};

TEST_F(Figures, AFigureHasSeparateLimbsThatItsClipsSwing) {
  Object& w = walker<CharacterWalk>("Pedestrian");
  for (const char* part : {"Hips/Torso/Mesh", "Hips/Head/Mesh", "Hips/ArmL/Mesh", "Hips/ArmR/Mesh", "LegL/Mesh", "LegR/Mesh"})
    EXPECT_NE(w.findChild(part), nullptr) << part;
  frames(10);  // a sixth into the stride, where the legs are well apart
  const Quat legL = w.findChild("LegL")->localRotation();
  const Quat legR = w.findChild("LegR")->localRotation();
  EXPECT_GT(angleBetween(legL, Quat::identity()), 5.0f);
  EXPECT_GT(angleBetween(legL, legR), 10.0f) << "the legs swing apart";
}

TEST_F(Figures, APedestrianWalksWhileItsMoverMovesAndIdlesFromTheFrameAfterItStops) {
  Object& w = walker<CharacterWalk>("Pedestrian");
  auto* anim = w.getComponent<Animator>();
  frames(5);
  EXPECT_EQ(anim->currentState(), "walk");
  const float t = anim->normalizedTime();
  frames(5);
  EXPECT_GT(anim->normalizedTime(), t) << "not restarted each frame";
  w.getComponent<WaypointMover>()->setEnabled(false);
  frames(1);
  EXPECT_EQ(anim->currentState(), "idle1");
}

TEST_F(Figures, ACyclistPedalsWhileMovingAndIdles) {
  Object& w = walker<BicycleRun>("Cyclist");
  auto* anim = w.getComponent<Animator>();
  frames(5);
  EXPECT_EQ(anim->currentState(), "Take 001");
  w.getComponent<WaypointMover>()->setEnabled(false);
  frames(1);
  EXPECT_EQ(anim->currentState(), "idle1");
}

// The game's own people: a copy of each template walks or pedals its figure while carried.
TEST_F(Figures, ThePedestrianAndCyclistTemplatesMoveTheirLimbsWhileCarried) {
  for (const auto& [kind, limb, moving] : {std::tuple{"Pedestrian", "Figure/LegL", "walk"},
                                           std::tuple{"Cyclist", "Rider/LegL", "Take 001"}}) {
    Object* o = world().instantiate(TemplateRef{kind}, {0, 1.1f, 0}, Quat::identity());
    ASSERT_NE(o, nullptr) << kind;
    auto* mover = o->addComponent<WaypointMover>();
    mover->points = {{0, 1.1f, 0}, {20, 1.1f, 0}};
    const Quat rest = o->findChild(limb)->localRotation();
    frames(10);
    EXPECT_EQ(o->getComponent<Animator>()->currentState(), moving) << kind;
    EXPECT_GT(angleBetween(o->findChild(limb)->localRotation(), rest), 5.0f) << kind;
    world().destroy(o);
    frames(1);
  }
}

TEST_F(Figures, TheCharactersStrideBlendsWithIdleByForwardAndLeansIntoTurns) {
  std::vector<Animator*> figures;
  for (int i = 0; i < 5; ++i) {
    Object* o = world().createObject("Blended");
    o->addComponent<Figure>();
    figures.push_back(o->addComponent<Animator>());
    figures.back()->controller.name = "Character";
  }
  frames(1);  // the controllers open
  const std::vector<std::pair<float, float>> forwardAndTurn = {{0, 0}, {0.25f, 0}, {0.5f, 0}, {0.5f, 1}, {0.5f, -1}};
  for (size_t i = 0; i < figures.size(); ++i) {
    figures[i]->setFloat("Forward", forwardAndTurn[i].first);
    figures[i]->setFloat("Turn", forwardAndTurn[i].second);
  }
  frames(2);  // the start of the stride, where the walk's legs are furthest apart
  auto legSwing = [&](size_t i) { return angleBetween(figures[i]->object().findChild("LegL")->localRotation(), Quat::identity()); };
  EXPECT_LT(legSwing(0), 1.0f) << "idle stands";
  EXPECT_GT(legSwing(2), 20.0f) << "the walk swings";
  EXPECT_NEAR(legSwing(1), legSwing(2) / 2, 1.5f) << "a quarter of the way to the run: half-way from idle to walk";
  auto hipsUp = [&](size_t i) { return figures[i]->object().findChild("Hips")->localRotation().rotate(Vec3::up()); };
  EXPECT_NEAR(hipsUp(2).x, 0, 0.01f);
  EXPECT_GT(hipsUp(3).x, 0.15f) << "turning right leans the torso to the right";
  EXPECT_LT(hipsUp(4).x, -0.15f) << "and turning left to the left";
  EXPECT_EQ(figures[3]->currentState(), "Grounded");
}

// However a pose lowers or leans the body, the arms stay on the shoulders and the legs on the
// hips: the seated driver's arms stood at standing height, up through the car's roof. Going back
// to the stride puts the legs back under a standing figure.
TEST_F(Figures, PosesKeepTheArmsOnTheShouldersAndTheLegsOnTheHips) {
  Object* o = world().createObject("Posed");
  o->addComponent<Figure>();
  auto* anim = o->addComponent<Animator>();
  anim->controller.name = "Character";
  frames(1);  // the controller opens
  auto at = [&](const char* part) { return o->findChild(part)->position(); };
  const float shoulderToHead = distance(at("Hips/ArmL"), at("Hips/Head"));
  for (const char* state : {"Sitting", "Riding", "Crouching", "Praying", "Grounded"}) {
    SCOPED_TRACE(state);
    anim->play(state);
    frames(80);  // past the end of the clip's way into the pose
    for (const char* arm : {"Hips/ArmL", "Hips/ArmR"})
      EXPECT_NEAR(distance(at(arm), at("Hips/Head")), shoulderToHead, 0.01f) << arm;
    for (const char* leg : {"LegL", "LegR"}) EXPECT_NEAR(at(leg).y, at("Hips").y, 0.01f) << leg;
  }
  EXPECT_NEAR(at("LegL").y, Figure::hipPivot(1.75f, 0).y, 0.01f) << "standing again";
}

TEST_F(Figures, MelompatPlaysTheJumpFromItsStart) {
  Object& w = walker<CharacterWalk>("Pedestrian");
  w.getComponent<WaypointMover>()->setEnabled(false);
  auto* jump = w.addComponent<Anime>();
  frames(3);
  w.getComponent<CharacterWalk>()->setEnabled(false);
  jump->Melompat();
  EXPECT_EQ(w.getComponent<Animator>()->currentState(), "Lompat");
  EXPECT_FLOAT_EQ(w.getComponent<Animator>()->normalizedTime(), 0);
}

TEST_F(Figures, ThePrayerPlaceHoldsItsFigureUntilReleasedThenLetsItFallAndRemovesIt) {
  ground();
  Object* place = world().createObject("Musholla");
  Object* spot = world().createObject("SitPoint", place);
  spot->setLocalPosition({2, 0.5f, 1});
  Object* figure = world().createObject("Jamaah", place);
  figure->addComponent<Figure>();
  auto* body = figure->addComponent<RigidBody>();
  body->isKinematic = true;
  auto* shape = figure->addComponent<CapsuleCollider>();
  shape->center = {0, 0.9f, 0};
  shape->setEnabled(false);
  auto* sholat = place->addComponent<SholatComponents>();
  sholat->sitPoint = spot;
  sholat->driver = figure;
  frames(2);
  EXPECT_TRUE(approximately(figure->position(), spot->position()));
  sholat->driving = false;
  frames(1);
  EXPECT_EQ(sholat->driver.get(), nullptr);
  EXPECT_EQ(figure->parent(), nullptr);
  EXPECT_FALSE(body->isKinematic);
  EXPECT_TRUE(shape->enabled());
  Ref<Object> held = figure;
  frames(60 * 9);
  EXPECT_TRUE(held);
  frames(60 * 2);
  EXPECT_FALSE(held) << "removed 10 s after it was let go";
}

}  // namespace
}  // namespace ravo
