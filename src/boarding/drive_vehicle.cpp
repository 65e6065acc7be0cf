/*
 * Walks the character from a trigger volume to a vehicle's seat, holds it there during the drive
 * and brings it back on foot. Trigger reports pass through detectRequest to detectBranch, which
 * stores one vehicle's parts in members the step methods share and raises that kind's flag. On
 * each frame onFrame calls the step method of the first raised flag, which picks its action by its
 * status value and the progress of the animator's clip. GameManager's driving flag must be set for
 * detectBranch to start a boarding, and must be cleared for Sit to end.
 */
#include "boarding/drive_vehicle.h"

#include <cmath>

#include "flow/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace ravo {

namespace {
constexpr const char* kDriveCar = "Drive Car";
constexpr const char* kDriveBike = "Drive Bike";
constexpr const char* kDriveSholat = "Drive Sholat";

// These casts let stepThroughDoor serve the four door enums with plain numbers. Its switch relies
// on each enum counting Idle, OpenDoor, inCar, RollDoor, Sit, OutCar, CloseDoor from 0 to 6.
template <class Status>
void set(Status& status, int value) { status = static_cast<Status>(value); }
template <class Status>
int value(Status status) { return static_cast<int>(status); }
}  // namespace

void DriveVehicle::describe(TypeBuilder<DriveVehicle>& t) {
  t.field("characterComponents", &DriveVehicle::characterComponents);
  t.field("Player", &DriveVehicle::Player);
  t.field("Sopir", &DriveVehicle::Sopir);
  t.field("startSeated", &DriveVehicle::startSeated);
  t.field("playerCarStatus", &DriveVehicle::playerCarStatus);
  t.field("playerTrainStatus", &DriveVehicle::playerTrainStatus);
  t.field("playerHelicopterStatus", &DriveVehicle::playerHelicopterStatus);
  t.field("playerBoatStatus", &DriveVehicle::playerBoatStatus);
  t.field("playerBikeStatus", &DriveVehicle::playerBikeStatus);
  t.field("playerSholatStatus", &DriveVehicle::playerSholatStatus);
  t.field("gettingOnCar", &DriveVehicle::gettingOnCar);
  t.field("gettingOnTrain", &DriveVehicle::gettingOnTrain);
  t.field("gettingOnHelicopter", &DriveVehicle::gettingOnHelicopter);
  t.field("gettingOnBoat", &DriveVehicle::gettingOnBoat);
  t.field("gettingOnBike", &DriveVehicle::gettingOnBike);
  t.field("gettingOnSholat", &DriveVehicle::gettingOnSholat);
  t.field("sholatComponents", &DriveVehicle::sholatComponents);
  // A direct call makes a single step, whatever the gettingOn flag says; the flag only decides
  // whether onFrame calls it.
  t.operation("GetinCar", &DriveVehicle::GetinCar);
  t.operation("GetinTrain", &DriveVehicle::GetinTrain);
  t.operation("GetinHelicopter", &DriveVehicle::GetinHelicopter);
  t.operation("GetinBoat", &DriveVehicle::GetinBoat);
  t.operation("GetinBike", &DriveVehicle::GetinBike);
  t.operation("GetinSholat", &DriveVehicle::GetinSholat);
}

// ============================================================================ engine entry points

void DriveVehicle::onFirstFrame() {
  m_Animator = object().getComponent<Animator>();
  gameManager = GameManager::find(world());
  if (!gameManager) logWarning("DriveVehicle: no GameManager on an object tagged \"Manager\"; boarding is off");
  if (startSeated) seatInStartingVehicle();
}

void DriveVehicle::onFrame() {
  if (!gameManager) return;
  // The order is a priority: with gettingOnCar and gettingOnBike both set, only the car's sequence
  // moves on, and the bike's waits until the car's flag is cleared.
  if (gettingOnCar) GetinCar();
  else if (gettingOnTrain) GetinTrain();
  else if (gettingOnHelicopter) GetinHelicopter();
  else if (gettingOnBoat) GetinBoat();
  else if (gettingOnBike) GetinBike();
  else if (gettingOnSholat) GetinSholat();
}

// ============================================================================ request detection

template <class Record>
void DriveVehicle::detectBranch(const CollisionReport& report, const char* tag, Ref<Object> GameManager::*button,
                                Ref<Record>& stored, bool& running, bool withBody) {
  // Runs on entry and again on stay reports, so the button shows before the player asks, and a
  // request made inside the volume is still picked up.
  if (!report.other->compareTag(tag)) return;
  show(button, true);
  if (!gameManager->driving) return;
  Object& root = *report.otherRoot;
  Record* record = root.getComponent<Record>();
  if (!record) return;
  // Checked before anything is stored, because the step methods dereference both points without a
  // test of their own.
  if (!record->handleTrigger || !record->sitPoint) {
    logWarning("DriveVehicle: " + world().pathOf(&root) + ": its " + record->type().name +
               " has no handleTrigger or sitPoint; it cannot be boarded");
    return;
  }
  stored = record;
  // Without withBody, rb keeps the body of an earlier boarding. The boat's DoorKind therefore also
  // says touchesBody false, or handOver would switch another vehicle's body.
  if (withBody) rb = root.getComponent<RigidBody>();
  controlUnit = root.getComponent<VehicleControlUnit>();
  handleTrigger = record->handleTrigger;
  sitPoint = record->sitPoint;
  // Compiled only for records derived from DoorVehicleRecord. For others door keeps its last
  // value, which the bike's steps don't read.
  if constexpr (std::is_base_of_v<DoorVehicleRecord, Record>) door = record->door;
  running = true;
  show(button, false);
}

void DriveVehicle::detectRequest(const CollisionReport& report) {
  if (!gameManager || !report.other) return;
  detectBranch(report, "BikeTrigger", &GameManager::tombolBike, bikeComponents, gettingOnBike, true);
  detectBranch(report, "CarTrigger", &GameManager::tombolCar, carComponents, gettingOnCar, true);
  detectBranch(report, "HelicopterTrigger", &GameManager::tombolHelicopter, helicopterComponents, gettingOnHelicopter,
               true);
  detectBranch(report, "TrainTrigger", &GameManager::tombolTrain, trainComponents, gettingOnTrain, true);
  detectBranch(report, "BoatTrigger", &GameManager::tombolBoat, boatComponents, gettingOnBoat, false);
}

void DriveVehicle::onTriggerLeft(const CollisionReport& report) {
  if (!gameManager || !report.other) return;
  static const char* const kTags[] = {"BikeTrigger", "CarTrigger", "PlaneTrigger", "BoatTrigger", "HelicopterTrigger",
                                      "TrainTrigger"};
  bool boarding = false;
  for (const char* tag : kTags) boarding = boarding || report.other->compareTag(tag);
  if (!boarding) return;
  // Which volume was left does not matter: if the character still stands in another, that one's
  // next stay report shows its button again. A running boarding goes on, since no flag is cleared
  // here.
  for (auto button : {&GameManager::tombolBike, &GameManager::tombolCar, &GameManager::tombolTrain,
                      &GameManager::tombolHelicopter, &GameManager::tombolPlane, &GameManager::tombolBoat})
    show(button, false);
}

// ============================================================================ the character's parts

void DriveVehicle::ComponentsStatus(bool active) {
  const CharacterComponents& c = characterComponents;
  for (const Ref<Component>& part : {c.myThirdPersonUserControl, c.myThirdPersonCharacter, c.myNavMeshObstacle})
    if (part) part->setEnabled(active);
  // The flag is inverted: inactive means kinematic, so physics forces do not pull the character
  // off the path approach sets.
  if (c.myRigidbody) c.myRigidbody->isKinematic = !active;
  if (c.myCollider) c.myCollider->setEnabled(active);
}

// ============================================================================ door kinds

void DriveVehicle::handOver(Component& record, Ref<Object> GameManager::*panel, bool touchesBody, bool seated) {
  if (handedOver_ == seated) return;  // switched once, on the state's first frame
  handedOver_ = seated;
  if (touchesBody && rb) rb->isKinematic = !seated;
  show(&GameManager::ControlPlayer, !seated);
  show(panel, seated);
  if (controlUnit) controlUnit->setControlled(seated);
  record.object().setTag(seated ? "Player" : "Untagged");
  if (Player) Player->setTag(seated ? "Untagged" : "Player");
}

template <class Status, class Record>
void DriveVehicle::stepThroughDoor(Status& status, bool& running, Record& record, const DoorKind& kind) {
  // Read once, before any restart below, so a new state is first judged on the next frame. Each
  // state restarts the clip as it hands on; otherwise the finished time of 1 could carry over and
  // end the next state at once.
  const float progress = clipProgress();
  switch (value(status)) {
    case 0:  // Idle: to the door handle
      attachTo(*record.sitPoint);
      ComponentsStatus(false);
      approach(*handleTrigger);
      if (!reached(*handleTrigger)) return;
      restartClip();
      m_Animator->setFloat("CarStatus", 1);
      m_Animator->setBool("DriveCar", true);
      m_Animator->play(kDriveCar, 0);
      play(record.openDoor);
      set(status, 1);
      return;
    case 1:  // OpenDoor
      // The end is tested first, which bounds the window below: at 0.5 the door waits, at 0.7 it
      // swings, at 1 the state changes. At 300 deg/s the 45 degrees need 0.15 s.
      if (progress >= 1) {
        m_Animator->setFloat("CarStatus", 2);
        restartClip();
        set(status, 2);
      } else if (progress > 0.6f) {
        swingDoor(door.get(), kDoorOpen, kDoorOpenRate);
      }
      return;
    case 2:  // inCar: turn to the seat, then climb onto it
      if (progress >= 1) {
        m_Animator->setFloat("CarStatus", 3);
        restartClip();
        set(status, 3);
      } else if (progress > 0.3f) {
        approach(*sitPoint);
      } else {
        // The character is a child of the seat, so local identity means facing as the seat does.
        // At 500 deg/s and a 0.02 s frame the step is 10 degrees, so a half turn takes 18 frames.
        const float step = kSeatTurn * world().clock().deltaTime;
        object().setLocalRotation(rotateTowards(object().localRotation(), Quat::identity(), step));
      }
      return;
    case 3:  // RollDoor
      if (progress >= 1) {
        m_Animator->setFloat("CarStatus", 4);
        restartClip();
        play(record.closeDoor);
        set(status, 4);
      } else if (progress > 0.5f) {
        swingDoor(door.get(), 0, kDoorRate);
      }
      return;
    case 4:  // Sit: the vehicle is the player's
      handOver(record, kind.panel, kind.touchesBody, true);
      // Both conditions are needed: if driving is cleared at progress 0.4, the character stays
      // seated until the clip has played, then gets up. Setting driving again before that cancels
      // the exit.
      if (progress >= 1 && !gameManager->driving) {
        m_Animator->setFloat("CarStatus", 5);
        restartClip();
        play(record.openDoor);
        set(status, 5);
      }
      return;
    case 5:  // OutCar: the character is the player's again
      // Panel, tags and vehicle go back now, but ComponentsStatus(true) waits for state 6, so the
      // character's own controller stays off during the exit clip.
      handOver(record, kind.panel, kind.touchesBody, false);
      if (progress >= 1) {
        m_Animator->setFloat("CarStatus", 6);
        restartClip();
        set(status, 6);
      } else if (progress > 0.3f) {
        approach(*handleTrigger);
      } else if (progress > 0.1f) {
        swingDoor(door.get(), kDoorOpen, kDoorRate);
      }
      return;
    case 6:  // CloseDoor
      if (progress > 0.5f) {
        // Clears the caller's gettingOn flag through the reference, so onFrame stops stepping this
        // kind. Detaching comes before ComponentsStatus(true), so the body turns dynamic only once
        // the character is out of the vehicle's hierarchy.
        running = false;
        detach();
        ComponentsStatus(true);
        play(record.closeDoor);
        standUp();
        set(status, 0);
      } else if (progress > 0.2f) {
        // Takes the door from the record at the handle's root, not from the door member, and skips
        // the swing if there is none.
        const Record* own = handleTrigger->root()->template getComponent<Record>();
        if (own) swingDoor(own->door.get(), 0, kDoorRate);
        m_Animator->setBool("DriveCar", false);
      }
      return;
    default:
      return;
  }
}

void DriveVehicle::GetinCar() {
  if (carComponents) stepThroughDoor(playerCarStatus, gettingOnCar, *carComponents, {&GameManager::ControlMobil, true});
}

void DriveVehicle::GetinTrain() {
  if (trainComponents)
    stepThroughDoor(playerTrainStatus, gettingOnTrain, *trainComponents, {&GameManager::ControlKeretaApi, true});
}

void DriveVehicle::GetinHelicopter() {
  if (helicopterComponents)
    stepThroughDoor(playerHelicopterStatus, gettingOnHelicopter, *helicopterComponents,
                    {&GameManager::ControlHelicopter, true});
}

void DriveVehicle::GetinBoat() {
  if (boatComponents) stepThroughDoor(playerBoatStatus, gettingOnBoat, *boatComponents, {&GameManager::ControlBoat, false});
}

// ============================================================================ bike

void DriveVehicle::handOverBike(bool riding) {
  if (handedOver_ == riding) return;  // switched once, on the state's first frame
  // The flag is shared with the door kinds. That works because onFrame steps one kind per frame
  // and a completed sequence has set it back to false on its way out.
  handedOver_ = riding;
  BikeComponents& bike = *bikeComponents;
  if (bike.Supir) bike.Supir->setActive(riding);
  if (bike.Suara) bike.Suara->setActive(riding);
  if (Sopir) Sopir->setActive(!riding);
  if (rb) rb->isKinematic = !riding;
  if (controlUnit) controlUnit->setControlled(riding);
  bike.object().setTag(riding ? "Player" : "Untagged");
  if (Player) Player->setTag(riding ? "Untagged" : "Player");
  show(&GameManager::ControlPlayer, !riding);
  show(&GameManager::ControlMotor, riding);
}

void DriveVehicle::GetinBike() {
  if (!bikeComponents) return;
  const float progress = clipProgress();
  switch (playerBikeStatus) {
    case PlayerBikeStatus::Idle:
      attachTo(*bikeComponents->sitPoint);
      ComponentsStatus(false);
      approach(*handleTrigger);
      if (!reached(*handleTrigger)) return;
      restartClip();
      m_Animator->setFloat("BikeStatus", 1);
      m_Animator->setBool("DriveBike", true);
      m_Animator->play(kDriveBike, 0);
      playerBikeStatus = PlayerBikeStatus::GettingOn;
      return;
    case PlayerBikeStatus::GettingOn:
      if (progress >= 1) {
        m_Animator->setFloat("BikeStatus", 2);
        restartClip();
        playerBikeStatus = PlayerBikeStatus::Sit;
      } else if (progress > 0.4f) {
        approach(*sitPoint);
      }
      return;
    case PlayerBikeStatus::Sit:
      handOverBike(true);
      if (progress >= 1 && !gameManager->driving) {
        m_Animator->setFloat("BikeStatus", 3);
        restartClip();
        playerBikeStatus = PlayerBikeStatus::GettingOff;
      }
      return;
    case PlayerBikeStatus::GettingOff:
      handOverBike(false);
      // The sequence ends before the clip does. At 0.3 the character has not left the saddle, at
      // 0.5 it moves to the handle, at 0.85 it is detached and gets its own components back.
      if (progress > 0.8f) {
        gettingOnBike = false;
        detach();
        ComponentsStatus(true);
        standUp();
        playerBikeStatus = PlayerBikeStatus::Idle;
      } else if (progress > 0.4f) {
        approach(*handleTrigger);
        m_Animator->setBool("DriveBike", false);
      }
      return;
  }
}

// ============================================================================ prayer place

void DriveVehicle::GetinSholat() {
  // Checked on each call because detectBranch does not supply this record. Clearing the flag stops
  // the sequence and keeps the warning from repeating every frame.
  if (!sholatComponents || !sholatComponents->handleTrigger || !sholatComponents->sitPoint) {
    logWarning("DriveVehicle: the prayer sequence needs sholatComponents with a handleTrigger and sitPoint; stopped");
    gettingOnSholat = false;
    return;
  }
  handleTrigger = sholatComponents->handleTrigger;
  sitPoint = sholatComponents->sitPoint;
  const float progress = clipProgress();
  switch (playerSholatStatus) {
    case PlayerSholatStatus::Idle:
      attachTo(*sitPoint);
      ComponentsStatus(false);
      approach(*handleTrigger);
      if (!reached(*handleTrigger)) return;
      restartClip();
      m_Animator->setFloat("SholatStatus", 0);
      m_Animator->setBool("DriveSholat", true);
      m_Animator->play(kDriveSholat, 0);
      playerSholatStatus = PlayerSholatStatus::GettingOn;
      return;
    case PlayerSholatStatus::GettingOn:
      sholatComponents->driving = false;
      if (progress >= 1) {
        m_Animator->setFloat("SholatStatus", 1);
        restartClip();
        playerSholatStatus = PlayerSholatStatus::Sit;
      } else if (progress > 0.4f) {
        approach(*sitPoint);
      }
      return;
    case PlayerSholatStatus::Sit:
      show(&GameManager::ControlPlayer, false);
      // This reads the GameManager's flag, not the one on sholatComponents. If it is already
      // false, the character sits for one pass of the clip and then gets up.
      if (progress >= 1 && !gameManager->driving) {
        m_Animator->setFloat("SholatStatus", 2);
        restartClip();
        playerSholatStatus = PlayerSholatStatus::GettingOff;
      }
      return;
    case PlayerSholatStatus::GettingOff:
      show(&GameManager::ControlPlayer, true);
      if (progress > 0.8f) {
        gettingOnSholat = false;
        detach();
        ComponentsStatus(true);
        standUp();
        playerSholatStatus = PlayerSholatStatus::Idle;
      } else if (progress > 0.4f) {
        approach(*handleTrigger);
        m_Animator->setBool("DriveSholat", false);
      }
      return;
  }
}

// ============================================================================ the scene's start

void DriveVehicle::seatInStartingVehicle() {
  Object* vehicle = world().findWithTag("Player");
  // The tag search may return this very character, which is no vehicle, so it is ruled out.
  CarComponents* car = vehicle && vehicle != &object() ? vehicle->getComponent<CarComponents>() : nullptr;
  if (!car || !car->sitPoint || !car->handleTrigger || !gameManager) {
    logWarning("DriveVehicle: startSeated, but no vehicle tagged \"Player\" with a boardable CarComponents; "
               "starting on foot");
    if (Player) Player->setTag("Player");
    return;
  }
  // Fills the same members as detectBranch, since the steps from Sit onward read them and no
  // trigger report has come.
  carComponents = car;
  rb = vehicle->getComponent<RigidBody>();
  controlUnit = vehicle->getComponent<VehicleControlUnit>();
  handleTrigger = car->handleTrigger;
  sitPoint = car->sitPoint;
  door = car->door;
  attachTo(*sitPoint);
  object().setLocalPosition({});
  object().setLocalRotation(Quat::identity());
  ComponentsStatus(false);
  if (m_Animator) {
    m_Animator->setFloat("CarStatus", 4);
    m_Animator->setBool("DriveCar", true);
    m_Animator->play("Sitting", 0, 1);  // seated already: the sit clip has played through
  }
  // Needed because the clip starts at progress 1: with driving false, the first Sit step would go
  // straight on to OutCar.
  gameManager->driving = true;
  playerCarStatus = PlayerCarStatus::Sit;
  // handedOver_ is still false here, so the first GetinCar call makes the whole hand-over: panel,
  // tags, body and control unit.
  gettingOnCar = true;
}

// ============================================================================ motion steps

void DriveVehicle::approach(const Object& point) {
  // Scaled by frame time, so the pace does not depend on the frame rate. At 0.02 s a step is at
  // most 0.06 m and 5 degrees: 1.5 m takes 25 frames, 90 degrees 18.
  const float dt = world().clock().deltaTime;
  object().setPositionAndRotation(moveTowards(object().position(), point.position(), kApproachSpeed * dt),
                                  rotateTowards(object().rotation(), point.rotation(), kApproachTurn * dt));
}

bool DriveVehicle::reached(const Object& point) const {
  return approximately(object().position(), point.position()) && approximately(object().rotation(), point.rotation());
}

float DriveVehicle::clipProgress() const { return m_Animator ? m_Animator->normalizedTime(0) : 1; }

void DriveVehicle::restartClip() {
  if (m_Animator) m_Animator->play(m_Animator->currentState(0), 0, 0);
}

void DriveVehicle::swingDoor(Object* leaf, float yaw, float degreesPerSecond) {
  // A vehicle without a door leaf passes null and skips the swing. The yaw is local to the leaf's
  // parent, so 0 is shut whichever way the vehicle faces.
  if (!leaf) return;
  leaf->setLocalRotation(
      rotateTowards(leaf->localRotation(), Quat::fromEuler(0, yaw, 0), degreesPerSecond * world().clock().deltaTime));
}

// Keeps the heading and drops the pitch and roll a tilted seat may have left: (12, 90, 3) becomes
// (0, 90, 0).
void DriveVehicle::standUp() { object().setEulerAngles({0, object().eulerAngles().y, 0}); }

void DriveVehicle::attachTo(Object& seat) {
  if (object().parent() != &seat) object().setParent(&seat, true);
}

void DriveVehicle::detach() { object().setParent(nullptr, true); }

// Needs gameManager to be set; onFrame and the trigger handlers return early without it. Acting
// only on a change lets callers repeat the call every frame.
void DriveVehicle::show(Ref<Object> GameManager::*item, bool visible) {
  Object* o = (gameManager->*item).get();
  if (o && o->activeSelf() != visible) o->setActive(visible);
}

void DriveVehicle::play(const Ref<AudioSource>& sound) {
  if (sound) sound->Play();
}

}  // namespace ravo
