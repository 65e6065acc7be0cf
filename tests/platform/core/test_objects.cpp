#include <gtest/gtest.h>

#include "platform/core/spinner.h"
#include "platform/core/world.h"
#include "support/temp_content.h"
#include "support/test_components.h"

namespace ravo {
namespace {

class Objects : public ::testing::Test {
 protected:
  void SetUp() override { test::registerTestTypes(); }
  test::TempContent content;
  World world{content.project(), Content(content.root())};
};

TEST_F(Objects, ReparentKeepsWorldPlacement) {
  Object* parent = world.createObject("Parent");
  parent->setPosition({10, 0, 0});
  parent->setEulerAngles({0, 90, 0});
  parent->setLocalScale({2, 2, 2});
  Object* child = world.createObject("Child");
  child->setPosition({1, 2, 3});
  child->setEulerAngles({0, 45, 0});
  child->setParent(parent, true);
  EXPECT_TRUE(approximately(child->position(), {1, 2, 3}, 1e-4f));
  EXPECT_TRUE(approximately(child->rotation(), Quat::fromEuler(0, 45, 0)));
  EXPECT_TRUE(approximately(child->lossyScale(), Vec3::one(), 1e-5f));
  parent->translate({0, 1, 0}, true);  // the child rides along
  EXPECT_TRUE(approximately(child->position(), {1, 3, 3}, 1e-4f));
  child->setParent(nullptr, false);  // local placement kept: jumps
  EXPECT_FALSE(approximately(child->position(), {1, 3, 3}, 1e-2f));
}

// A move goes down to everything below, also under children nobody has looked at since the
// last move (whose cached placement is stale already): their placement and stamp follow, and a
// watched object that far down is still listed as moved, also after re-parenting.
TEST_F(Objects, MovesReachEverythingBelowStaleChildren) {
  Object* top = world.createObject("Top");
  Object* middle = world.createObject("Middle", top);
  Object* leaf = world.createObject("Leaf", world.createObject("Lower", middle));
  leaf->setLocalPosition({0, 0, 1});
  const uint64_t seen = leaf->placementStamp();
  top->setPosition({5, 0, 0});  // nothing below is looked at between the two moves
  top->setPosition({7, 0, 0});
  EXPECT_NE(leaf->placementStamp(), seen);
  EXPECT_TRUE(approximately(leaf->position(), {7, 0, 1}, 1e-5f));

  // Moves nobody watches (as the physics writing bodies back) leave everything below stale.
  const auto moveUnwatched = [&](Object* o, const Vec3& to) {
    world.setMovesWatched(false);
    o->setPosition(to);
    world.setMovesWatched(true);
  };
  leaf->watchPlacement();
  moveUnwatched(top, {8, 0, 0});
  EXPECT_TRUE(world.takeMovedObjects().empty());
  top->setPosition({9, 0, 0});
  EXPECT_EQ(world.takeMovedObjects(), std::vector<Object*>{leaf});

  Object* other = world.createObject("Other");
  middle->setParent(world.createObject("Elsewhere", other));
  world.takeMovedObjects();
  top->setPosition({1, 0, 0});
  EXPECT_TRUE(world.takeMovedObjects().empty());
  moveUnwatched(other, {2, 0, 0});
  other->setPosition({3, 0, 0});
  EXPECT_EQ(world.takeMovedObjects(), std::vector<Object*>{leaf});

  leaf->unwatchPlacement();
  other->setPosition({4, 0, 0});
  EXPECT_TRUE(world.takeMovedObjects().empty());
}

// Look-ups by component type follow every change: an added component, one switched off, one
// on a deactivated object, a destroyed one (gone after the end of the frame).
TEST_F(Objects, FindAllByTypeFollowsAddsSwitchesAndRemovals) {
  Object* a = world.createObject("A");
  Object* b = world.createObject("B");
  test::Recorder* first = a->addComponent<test::Recorder>();
  EXPECT_EQ(world.findAll<test::Recorder>().size(), 1u);
  test::Recorder* second = b->addComponent<test::Recorder>();
  EXPECT_EQ(world.findAll<test::Recorder>(), (std::vector<test::Recorder*>{first, second}));
  first->setEnabled(false);
  EXPECT_EQ(world.findFirst<test::Recorder>(), second);
  b->setActive(false);
  EXPECT_TRUE(world.findAll<test::Recorder>().empty());
  b->setActive(true);
  first->setEnabled(true);
  world.destroy(a);
  EXPECT_EQ(world.findAll<test::Recorder>(), std::vector<test::Recorder*>{second});
  world.runFrame(0.02);
  EXPECT_EQ(world.findAll<Component>(), std::vector<Component*>{second});  // by a base type too
}

// A type's own per-frame handler runs every frame, also after its object was switched off and
// on again, while the passes skip the handlers it leaves to the base (a Spinner has only onFrame).
TEST_F(Objects, OwnHandlersRunEveryFrameAcrossSwitchingOffAndOn) {
  Object* a = world.createObject("A");
  a->addComponent<Spinner>()->degreesPerSecond = {0, 10, 0};
  for (int i = 0; i < 10; ++i) world.runFrame(0.1);
  EXPECT_NEAR(a->eulerAngles().y, 10, 1e-3f);
  a->setActive(false);
  world.runFrame(0.1);
  a->setActive(true);
  for (int i = 0; i < 5; ++i) world.runFrame(0.1);
  EXPECT_NEAR(a->eulerAngles().y, 15, 1e-3f);
}

TEST_F(Objects, FindByTagSeesOnlyActiveObjects) {
  Object* a = world.createObject("A");
  a->setTag("Player");
  Object* b = world.createObject("B");
  b->setTag("Player");
  a->setActive(false);
  EXPECT_EQ(world.findWithTag("Player"), b);
  Object* parent = world.createObject("P");
  b->setParent(parent);
  parent->setActive(false);  // inactive through its parent
  EXPECT_EQ(world.findWithTag("Player"), nullptr);
  EXPECT_TRUE(world.findAllWithTag("Player").empty());
  a->setTag("NoSuchTag");  // refused and logged; the tag stays
  EXPECT_EQ(a->tag(), "Player");
}

TEST_F(Objects, DestroyWaitsForTheEndOfTheFrameAndClearsRefs) {
  Object* o = world.createObject("Doomed");
  Object* child = world.createObject("Child", o);
  Ref<Object> ref = o, childRef = child;
  world.destroy(o);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  EXPECT_TRUE(o->isDestroyed());
  EXPECT_EQ(world.findByPath("/Doomed"), nullptr);
  world.runFrame(1.0f / 60);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(world.objectCount(), 0u);
}

// Takes another object with it when it is removed.
class TakesAlong : public Component {
 public:
  Ref<Object> other;
  static void describe(TypeBuilder<TakesAlong>& t) { t.field("other", &TakesAlong::other); }

 protected:
  void onDestroyed() override { world().destroy(other.get()); }
};

// What a removed component's handlers destroy is removed in the same frame, with its own
// disabled and destroyed handlers called, in creation order; the rest of the world stays.
TEST_F(Objects, WhatRemovalHandlersDestroyGoesWithTheirHandlersCalled) {
  if (!typeRegistry().find("TakesAlong")) typeRegistry().component<TakesAlong>("TakesAlong");
  Object* keeper = world.createObject("Keeper");
  keeper->addComponent<test::Recorder>()->label = "keeper";
  Object* second = world.createObject("Second");
  second->addComponent<test::Recorder>()->label = "second";
  Object* first = world.createObject("First", keeper);
  first->addComponent<TakesAlong>()->other = second;
  first->addComponent<test::Recorder>()->label = "first";
  world.runFrame(1.0f / 60);
  test::recorded().clear();
  world.destroy(first);
  world.runFrame(1.0f / 60);
  const std::vector<std::string> removals(test::recorded().end() - 4, test::recorded().end());
  EXPECT_EQ(removals, (std::vector<std::string>{"first:disabled", "first:destroyed", "second:disabled", "second:destroyed"}));
  EXPECT_EQ(world.objectCount(), 1u);
  EXPECT_TRUE(keeper->children().empty());
  EXPECT_EQ(keeper->components().size(), 1u);
}

TEST_F(Objects, DelayedDestroyCountsGameTime) {
  Ref<Object> ref = world.createObject("Later");
  world.destroy(ref.get(), 0.5);
  for (int i = 0; i < 29; ++i) world.runFrame(1.0f / 60);
  EXPECT_TRUE(ref);
  world.runFrame(1.0f / 60);
  world.runFrame(1.0f / 60);
  EXPECT_FALSE(ref);
}

TEST_F(Objects, PathsNameRepeatedSiblingsByIndex) {
  Object* root = world.createObject("Root");
  world.createObject("Wheel", root);
  Object* second = world.createObject("Wheel", root);
  EXPECT_EQ(world.pathOf(second), "/Root/Wheel#1");
  EXPECT_EQ(world.findByPath("/Root/Wheel#1"), second);
  std::string error;
  EXPECT_EQ(world.findByPath("/Root/Wheel", &error), nullptr);
  EXPECT_NE(error.find("ambiguous"), std::string::npos);
}

TEST_F(Objects, CopyPointsInsideReferencesIntoTheCopy) {
  Object* original = world.createObject("Car");
  Object* wheel = world.createObject("Wheel", original);
  Object* outside = world.createObject("Road");
  auto* holder = original->addComponent<test::Holder>();
  holder->target = wheel;
  holder->list = {outside, wheel};
  holder->count = 7;
  Object* copy = world.instantiate(*original, {5, 0, 0}, Quat::identity());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Car(Clone)");
  auto* copied = copy->getComponent<test::Holder>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->count, 7);
  EXPECT_EQ(copied->target.get(), copy->child(0));
  ASSERT_EQ(copied->list.size(), 2u);
  EXPECT_EQ(copied->list[0].get(), outside);
  EXPECT_EQ(copied->list[1].get(), copy->child(0));
  EXPECT_TRUE(approximately(copy->position(), {5, 0, 0}));
}

TEST_F(Objects, TemplateCopyAtPlaceAndWithBrokenTemplateGivesNull) {
  content.templ("Crate", R"({"name": "Crate", "tag": "Finish", "children": [{"name": "Lid"}],
    "components": [{"type": "Holder", "target": "/Crate/Lid", "count": 3}]})");
  content.templ("Broken", R"({"name": "Broken", "components": [{"type": "Nope"}]})");
  Object* crate = world.instantiate(TemplateRef{"Crate"}, {1, 2, 3}, Quat::fromEuler(0, 90, 0));
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->tag(), "Finish");
  EXPECT_TRUE(approximately(crate->position(), {1, 2, 3}));
  EXPECT_EQ(crate->getComponent<test::Holder>()->target.get(), crate->child(0));
  const size_t before = world.objectCount();
  EXPECT_EQ(world.instantiate(TemplateRef{"Broken"}, {}, Quat::identity()), nullptr);
  EXPECT_EQ(world.instantiate(TemplateRef{"Missing"}, {}, Quat::identity()), nullptr);
  EXPECT_EQ(world.objectCount(), before);
}

TEST_F(Objects, SurvivorsOutliveSceneChanges) {
  content.scene("One", R"({"objects": [{"name": "A"}]})");
  content.scene("Two", R"({"objects": [{"name": "B"}]})");
  ASSERT_TRUE(world.loadScene("One"));
  Object* keeper = world.createObject("Keeper", world.findByPath("/A"));
  world.markSurvivesSceneChange(keeper);
  EXPECT_EQ(keeper->parent(), nullptr);  // moved to the top
  ASSERT_TRUE(world.loadScene("Two"));
  EXPECT_EQ(world.sceneName(), "Two");
  EXPECT_NE(world.findByPath("/Keeper"), nullptr);
  EXPECT_NE(world.findByPath("/B"), nullptr);
  EXPECT_EQ(world.findByPath("/A"), nullptr);
}

}  // namespace
}  // namespace ravo
