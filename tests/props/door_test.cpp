// The automatic door that opens for people, through real trigger reports, and the ship's door.
#include "platform/core/object.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/rigid_body.h"
#include "props/buka_pintu.h"
#include "props/buka_pintu_kapal.h"
#include "props/flesh_volume.h"
#include "props_world.h"

namespace ravo {
namespace {

class AutomaticDoor : public test::PropsWorld {
 protected:
  AutomaticDoor() {
    animator = sweeping("Door", {"Close", "Open"}, 2);
    Object* door = &animator->object();
    sound = door->addComponent<AudioSource>();
    sound->clip.name = "door";
    Object* approach = world.createObject("Approach");
    auto* volume = approach->addComponent<BoxCollider>();
    volume->size = {4, 3, 4};
    volume->isTrigger = true;
    approach->addComponent<BukaPintu>()->Pintu = door;
    frames(1, 0.02);
  }
  // A kinematic body, far from the door until moved.
  Object* body(const char* name, const char* tag) {
    Object* o = world.createObject(name);
    o->setTag(tag);
    o->setPosition({0, 0, 50});
    o->addComponent<RigidBody>()->isKinematic = true;
    o->addComponent<BoxCollider>();
    return o;
  }

  Animator* animator = nullptr;
  AudioSource* sound = nullptr;
};

TEST_F(AutomaticDoor, APersonEnteringOpensWithTheSoundAndStandingHoldsItOpening) {
  Object* person = body("Person", "Flesh");
  frames(2, 0.02);
  person->setPosition({0, 0, 0});
  frames(2, 0.02);
  EXPECT_EQ(animator->currentState(), "Open");
  EXPECT_TRUE(sound->isPlaying());
  const float early = animator->normalizedTime();
  frames(25, 0.02);  // every step asks for "Open" while the person stands there
  EXPECT_EQ(animator->currentState(), "Open");
  EXPECT_GT(animator->normalizedTime(), early + 0.2f);  // still opening, not started over
}

// The on-foot character bears "Player"; its child trigger volume tagged "Flesh" is what the door
// sees of it, as of every person.
TEST_F(AutomaticDoor, TheOnFootCharacterOpensItThroughItsFleshVolume) {
  Object* walker = world.createObject("Walker");
  walker->setTag("Player");
  walker->setPosition({0, 0, 50});
  auto* rb = walker->addComponent<RigidBody>();
  rb->useGravity = false;
  auto* own = walker->addComponent<CapsuleCollider>();
  Object* flesh = world.createObject("Flesh", walker);
  flesh->setTag("Flesh");
  flesh->setActive(false);
  flesh->addComponent<CapsuleCollider>()->isTrigger = true;
  flesh->addComponent<FleshVolume>()->body = own;
  flesh->setActive(true);
  frames(2, 0.02);
  animator->play("Close");
  walker->setPosition({0, 0, 0});
  frames(3, 0.02);
  EXPECT_EQ(animator->currentState(), "Open");
  EXPECT_TRUE(sound->isPlaying());
  // Riding: boarding switches the character's own collider off, and the person goes with it.
  walker->setPosition({0, 0, 50});
  own->setEnabled(false);
  frames(2, 0.02);
  animator->play("Close");
  walker->setPosition({0, 0, 0});
  frames(3, 0.02);
  EXPECT_EQ(animator->currentState(), "Close");
}

TEST_F(AutomaticDoor, AVehicleEnteringClosesWithoutSoundThenTheStandingPersonReopens) {
  Object* person = body("Person", "Flesh");
  Object* car = body("Car", "Untagged");
  frames(2, 0.02);
  person->setPosition({0, 0, 0});
  frames(10, 0.02);
  sound->Stop();
  // The car's entry, as the physics step reports it, between the person's stay reports.
  CollisionReport entry;
  entry.other = car;
  entry.otherRoot = car;
  World::deliver(*world.findByPath("/Approach")->getComponent<BukaPintu>(), World::Report::TriggerEntered, entry);
  EXPECT_EQ(animator->currentState(), "Close");
  EXPECT_FALSE(sound->isPlaying());
  frames(1, 0.02);  // the person stays
  EXPECT_EQ(animator->currentState(), "Open");
}

TEST_F(AutomaticDoor, AVehicleAloneClosesAndLeavingChangesNothing) {
  Object* car = body("Car", "Untagged");
  frames(2, 0.02);
  animator->play("Open");
  car->setPosition({0, 0, 0});
  frames(2, 0.02);
  EXPECT_EQ(animator->currentState(), "Close");
  EXPECT_FALSE(sound->isPlaying());
  animator->play("Open");
  car->setPosition({0, 0, 50});
  frames(3, 0.02);
  EXPECT_EQ(animator->currentState(), "Open");
}

class ShipDoor : public test::PropsWorld {
 protected:
  ShipDoor() {
    animator = sweeping("Hatch", {"Tutup", "Buka"}, 2);
    door = world.createObject("Ship")->addComponent<BukaPintuKapal>();
    door->Pintu = &animator->object();
    frames(1);
  }
  Animator* animator = nullptr;
  BukaPintuKapal* door = nullptr;
};

TEST_F(ShipDoor, TheToggleOpensFirstThenCloses) {
  door->TombolLampuUtama();
  EXPECT_TRUE(door->isShowing);
  EXPECT_EQ(animator->currentState(), "Buka");
  door->TombolLampuUtama();
  EXPECT_FALSE(door->isShowing);
  EXPECT_EQ(animator->currentState(), "Tutup");
}

TEST_F(ShipDoor, OpeningAnOpeningDoorAgainDoesNotStartItOver) {
  door->Buka();
  frames(30);
  const float opened = animator->normalizedTime();
  door->Buka();
  EXPECT_EQ(animator->currentState(), "Buka");
  EXPECT_NEAR(animator->normalizedTime(), opened, 1e-4);
  door->Tutup();
  EXPECT_EQ(animator->currentState(), "Tutup");
}

}  // namespace
}  // namespace ravo
