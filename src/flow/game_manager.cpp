#include "flow/game_manager.h"

#include <algorithm>
#include <string_view>

#include "ads/ad_manager1.h"
#include "flow/trip_summary.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/packages/vehicles/vehicle_controller.h"
#include "platform/input/input.h"
#include "platform/prefs/stored_preferences.h"
#include "platform/ui/labels.h"

namespace ravo {

Ref<Object> GameManager::Player;

namespace {

// One stored value and what it selects; values are compared exactly, in table order.
template <class T>
struct Choice {
  std::string_view value;
  T result;
};

template <class T, size_t N>
const T* choose(const Choice<T> (&table)[N], std::string_view stored) {
  for (const Choice<T>& c : table)
    if (c.value == stored) return &c.result;
  return nullptr;  // unrecognised: the caller changes nothing
}

struct SteeringPanels {
  bool wheel;    // KontrolSetirKiri shown
  bool buttons;  // KontrolTombol shown
};

constexpr Choice<SteeringPanels> kSteering[] = {
    {"", {true, false}},     {"Tombol", {false, true}}, {"Tilt", {false, false}},
    {"Kiri", {true, false}}, {"Kanan", {true, false}},
};
constexpr Choice<int> kQualityLevel[] = {{"", 2}, {"Low", 0}, {"Medium", 1}, {"High", 3}};
constexpr Choice<int> kTrafficVehicles[] = {{"", 10}, {"Low", 5}, {"Medium", 10}, {"High", 20}};

using FinishField = Ref<Object> GameManager::*;
const Choice<FinishField> kCityFinish[] = {
    {"", &GameManager::FinishSatu},     {"satu", &GameManager::FinishSatu}, {"dua", &GameManager::FinishDua},
    {"tiga", &GameManager::FinishTiga}, {"empat", &GameManager::FinishEmpat}, {"lima", &GameManager::FinishLima},
    {"enam", &GameManager::FinishEnam}, {"tujuh", &GameManager::FinishTujuh},
};

constexpr float kStartFadeSpeed = 0.5f;  // opacity per second: clear after 2 s
constexpr float kMenuFadeSpeed = 1;      // opacity per second: covered after 1 s
constexpr double kExampleDelay = 3;      // s
constexpr float kDrivingLockout = 3;     // s between two accepted board/leave requests
// kg a cargo adds to the vehicle that carries it. Added and taken off again, not set: a fixed
// loaded mass made a hatchback nearly four times heavier for good and a bus lighter when loaded.
constexpr float kCargoMass = 1000;
constexpr double kDeliveryDelay = 1;     // s from a delivery to its marker hiding and the ad
constexpr float kHideStep = 0.99f;       // opacity taken off the controls per hide press
constexpr double kNoticeSeconds = 5;     // s a notice to the player stays on screen

void show(const Ref<Object>& o, bool visible) {
  if (o) o->setActive(visible);
}

template <class T>
T* componentOf(const Ref<Object>& o) {
  return o ? o->getComponent<T>() : nullptr;
}

void setMaterial(const Ref<MeshRenderer>& glass, const MaterialRef& material) {
  if (glass) glass->materials = {material};
}

void setRunning(const Ref<Animator>& arm, bool running) {
  if (arm) arm->setEnabled(running);
}

}  // namespace

StoredPreferences& GameManager::prefs() const { return *world().service<StoredPreferences>(); }

void GameManager::onCreated() {
  FrameClock& clock = world().clock();
  clock.vsyncCount = 0;
  clock.targetFrameRate = 60;
  PilihKemudi();
  PilihGraphic();
  PilihTraffic();
  if (world().findWithTag("Player")) return;  // the scene already has the player's vehicle
  createStoredVehicle();
}

void GameManager::createStoredVehicle() {
  const int32_t index = prefs().readInt("CarID");
  if (index < 0 || index >= static_cast<int32_t>(Vehicle.size()) || Vehicle[index].empty()) {
    logWarning("GameManager: no vehicle for the stored index " + std::to_string(index) + "; none created");
    return;
  }
  Player = world().instantiate(Vehicle[index], object().position(), object().rotation());
}

void GameManager::PilihKemudi() {
  const std::string mode = prefs().readString("Setir");
  const SteeringPanels* p = choose(kSteering, mode);
  if (!p) return;
  SteeringPanels panels = *p;
  // Tilt steering hides every on-screen steering control: on a host with no tilt sensor that
  // leaves a mouse or touch player unable to steer, so the buttons stand in, and the player is
  // told once.
  const Input* input = world().service<Input>();
  if (mode == "Tilt" && input && !input->tiltSensorPresent()) {
    panels.buttons = true;
    logInfo("GameManager: no tilt sensor here; steering by the on-screen buttons");
    if (noTiltNotice) startSequence(showNotice(noTiltNotice));
  }
  show(KontrolSetirKiri, panels.wheel);
  show(KontrolTombol, panels.buttons);
}

Sequence GameManager::showNotice(Ref<Object> notice) {
  show(notice, true);
  co_await waitRealSeconds(kNoticeSeconds);
  show(notice, false);
}

void GameManager::PilihGraphic() {
  if (const int* level = choose(kQualityLevel, prefs().readString("Graphic"))) world().clock().qualityLevel = *level;
}

void GameManager::PilihTraffic() {
  const int* count = choose(kTrafficVehicles, prefs().readString("Traffic"));
  if (!count) return;
  if (!spawner) spawner = world().findFirst<TrafficSpawner>();
  if (!spawner) {
    logInfo("GameManager: no traffic spawner in the scene; the traffic setting is skipped");
    return;
  }
  spawner->setNumberOfVehicles(*count);
}

void GameManager::onFirstFrame() {
  target = world().findWithTag("Player");
  const std::string city = prefs().readString("Kota");
  startSequence(ScreenFadeOut(kStartFadeSpeed));
  pickupManager = componentOf<PickupManager>(target);
  penumpangManager = componentOf<PenumpangManager>(target);
  if (const FinishField* finish = choose(kCityFinish, city)) show(this->*(*finish), true);
  spawner = world().findFirst<TrafficSpawner>();
  carManager = componentOf<CarManager>(target);
  if (carManager) copyLampsAndWipers();
}

void GameManager::copyLampsAndWipers() {
  const CarManager& car = *carManager;
  LampuUtama = car.LampuUtama;
  LampuJauh = car.LampuJauh;
  LampuDepan = car.LampuDepan;
  LampuBelakang = car.LampuBelakang;
  LampuRetingKiri = car.LampuRetingKiri;
  LampuRetingKanan = car.LampuRetingKanan;
  LampuMati = car.LampuMati;
  LampuKuning = car.LampuKuning;
  LampuPutih = car.LampuPutih;
  LampuMerah = car.LampuMerah;
  WiperKiri = car.WiperKiri;
  WiperKanan = car.WiperKanan;
  SuaraWiper = car.SuaraWiper;
  animWiperKiri = componentOf<Animator>(WiperKiri);
  animWiperKanan = componentOf<Animator>(WiperKanan);
}

void GameManager::onFrame() {
  drivingTimer = std::max(0.0f, drivingTimer - world().clock().deltaTime);
  if (!Finish) tripTimer += world().clock().deltaTime;
  endPassengerHold();
  analisaFinish();
  copyTrackerFlags();
  showJobButtons();
}

void GameManager::copyTrackerFlags() {
  if (penumpangManager) Penumpang = penumpangManager->Penumpang;
  if (carManager) Finish = carManager->Finish;
  if (pickupManager) {
    Pickup = pickupManager->Pickup;
    Put = pickupManager->Put;
  }
}

void GameManager::analisaFinish() {
  if (!Finish) return;
  show(PanelKontrol, false);
  show(PanelFinish, true);
  show(PanelTopMenu, false);
  // Nothing else on top of the panel: the job and boarding buttons, the vehicle's own controls
  // and the minimap go too.
  if (PanelSembunyi) PanelSembunyi->object().setActive(false);
  show(Minimap, false);
  if (!tripEnded) endTrip();
}

void GameManager::endTrip() {
  tripEnded = true;
  if (finishSummary)
    finishSummary->text = tripSummary(tripTimer, jobsDone, labelText(world(), "trip_time"), labelText(world(), "jobs_done"));
  Object* vehicle = world().findWithTag("Player");
  // Switched off, the vehicle brakes to rest and holds there, whatever the keys ask.
  if (auto* controller = vehicle ? vehicle->getComponent<VehicleController>() : nullptr) controller->setEnabled(false);
}

void GameManager::showJobButtons() {
  show(ButtonPenumpang, Penumpang);
  const bool canLoad = Pickup && !Status;
  show(ButtonPickup, canLoad);
  if (canLoad && pickupManager) {
    Barang = pickupManager->Barang;
    TandaStart = pickupManager->TandaStart;
    TandaFinish = pickupManager->TandaFinish;
    PutPoint = pickupManager->PutPoint;
  }
  show(ButtonPut, Put && Status);
}

void GameManager::setOverlayOpacity(float opacity) { screenFade->color.a = std::clamp(opacity, 0.0f, 1.0f); }

// Fades step by the UI's time, so they go on while the game is paused. One fade drives the
// overlay at a time: each takes the next ticket and stops once a later fade has taken one, so
// two fades never pull the opacity both ways (which left the screen black for good when "Menu"
// was pressed during the opening fade). A fade towards another scene is never overtaken by a
// fade-out: once asked for, that scene loads.
Sequence GameManager::ScreenFadeOut(float speed) {
  if (!screenFade || screenFade->color.a > 0 || fadingToScene) co_return;
  const uint64_t ticket = ++fadeTicket;
  setOverlayOpacity(1);
  while (screenFade && screenFade->color.a > 0 && fadeTicket == ticket) {
    setOverlayOpacity(screenFade->color.a - speed * world().clock().uiDeltaTime);
    co_await nextFrame();
  }
}

Sequence GameManager::ScreenFadeIn(float speed, std::string scene) {
  const uint64_t ticket = ++fadeTicket;
  fadingToScene = true;
  if (screenFade) setOverlayOpacity(0);
  while (screenFade && screenFade->color.a < 1) {
    setOverlayOpacity(screenFade->color.a + speed * world().clock().uiDeltaTime);
    co_await nextFrame();
    if (fadeTicket != ticket) co_return;  // a later fade-in took over, with its own scene
  }
  if (world().requestScene(scene)) co_return;
  logWarning("GameManager: scene \"" + scene + "\" cannot be loaded; staying here");
  fadingToScene = false;
  if (screenFade) setOverlayOpacity(0);  // do not leave the player behind an opaque screen
}

void GameManager::Example() { startSequence(makeTargetKinematic()); }

Sequence GameManager::makeTargetKinematic() {
  co_await waitSeconds(kExampleDelay);
  if (RigidBody* body = target ? target->getComponent<RigidBody>() : nullptr) body->isKinematic = true;
}

// ---------------------------------------------------------------------------- dashboard

void GameManager::TombolLampuUtama() {
  isShowing = !isShowing;
  show(LampuUtama, isShowing);
  setMaterial(LampuDepan, isShowing ? LampuPutih : LampuMati);
  setMaterial(LampuBelakang, isShowing ? LampuMerah : LampuMati);
}

void GameManager::TombolLampuJauh() { show(LampuJauh, true); }

void GameManager::TombolLampuJauhMati() { show(LampuJauh, false); }

void GameManager::TombolLampuKiri() {
  show(LampuRetingKanan, false);
  isKiri = !isKiri;
  show(LampuRetingKiri, isKiri);
}

void GameManager::TombolLampuKanan() {
  show(LampuRetingKiri, false);
  isKanan = !isKanan;
  show(LampuRetingKanan, isKanan);
}

void GameManager::TombolLampuHazard() {
  isHazard = !isHazard;
  show(LampuRetingKiri, isHazard);
  show(LampuRetingKanan, isHazard);
}

void GameManager::TombolLampuStrobo() {
  isStrobo = !isStrobo;
  show(LampuStrobo, isStrobo);
}

void GameManager::TombolWiper() {
  isWiper = !isWiper;
  setRunning(animWiperKiri, isWiper);
  setRunning(animWiperKanan, isWiper);
  show(SuaraWiper, isWiper);
}

void GameManager::TampilMap() {
  show(PanelKontrol, false);
  show(PanelTopMenu, false);
  show(PanelMap, true);
}

void GameManager::TutupMap() {
  show(PanelTopMenu, true);
  show(PanelKontrol, true);
  show(PanelMap, false);
}

void GameManager::SembunyiKontrol() {
  if (!PanelSembunyi) return;
  Fraction& opacity = PanelSembunyi->opacity;
  opacity = opacity.get() - kHideStep;  // reads back as 0 below 0
  if (opacity.get() == 0) opacity = opacity.get() + 1;
}

void GameManager::KembaliKemenu() {
  startSequence(ScreenFadeIn(kMenuFadeSpeed, "GameMenu"));
  AdManager1::requestInterstitial();
}

void GameManager::naikKendaraan() {
  if (drivingTimer != 0) return;
  driving = true;
  drivingTimer = kDrivingLockout;
}

void GameManager::turunKendaraan() {
  if (drivingTimer != 0) return;
  driving = false;
  drivingTimer = kDrivingLockout;
}

// ---------------------------------------------------------------------------- jobs

void GameManager::PickupPenumpang() {
  const bool before = isNaik;
  isNaik = !isNaik;
  heldAtStop = isNaik && Penumpang;
  suspended = before;
  show(PanelKontrol, before);
}

// The passenger button hides the controls for boarding; a vehicle that has left the stop (its
// tracker's flag, copied last frame, is down) would otherwise be left with no controls and the
// button gone with the stop. The map keeps the controls hidden while it shows; the finish hides
// them again straight after.
void GameManager::endPassengerHold() {
  if (!isNaik || !heldAtStop || Penumpang) return;
  isNaik = false;
  heldAtStop = false;
  suspended = true;
  if (!PanelMap || !PanelMap->activeInHierarchy()) show(PanelKontrol, true);
}

RigidBody* GameManager::vehicleBody() const {
  Object* vehicle = world().findWithTag("Player");
  return vehicle ? vehicle->getComponent<RigidBody>() : nullptr;
}

void GameManager::PickupBarang() {
  rb = vehicleBody();
  if (!rb || !Barang || !pickupManager || !pickupManager->sitPoint) {
    logWarning("GameManager: no cargo in hand, pick-up tracker or vehicle body to load onto; nothing loaded");
    return;
  }
  if (!Status) mass = rb->mass;  // the vehicle's own mass, given back on delivery
  rb->mass = mass + kCargoMass;
  Barang->setParent(pickupManager->sitPoint.get(), false);
  Barang->setLocalPosition(Vec3{});
  Barang->setLocalRotation(Quat::identity());
  Status = true;
  show(TandaStart, false);
  show(TandaFinish, true);
  Barang->setTag("Untagged");
}

void GameManager::PutBarang() {
  RigidBody* body = vehicleBody();
  if (!body || !Barang || !pickupManager || !pickupManager->PutPoint) {
    logWarning("GameManager: no cargo, put-down point or vehicle body to deliver with; nothing delivered");
    return;
  }
  if (Status && rb) rb->mass = mass;  // the body that took the cargo on, whichever is driven now
  rb = body;
  Barang->setParent(pickupManager->PutPoint.get(), true);
  Barang->setLocalPosition(Vec3{});
  startSequence(DoTheDance());
  if (Status) ++jobsDone;
  Status = false;
}

Sequence GameManager::DoTheDance() {
  const Ref<Object> marker = TandaFinish;  // this delivery's, whatever the next pick-up copies
  co_await waitSeconds(kDeliveryDelay);
  show(marker, false);
  AdManager1::requestInterstitial();
}

GameManager* GameManager::find(const World& world) {
  Object* manager = world.findWithTag("Manager");
  return manager ? manager->getComponent<GameManager>() : nullptr;
}

GameManager* GameManager::find(const World& world, GameManager* last) {
  if (last) {
    const Object& o = last->object();
    if (o.activeInHierarchy() && !o.isDestroyed() && o.compareTag("Manager")) return last;
  }
  return find(world);
}

void GameManager::describe(TypeBuilder<GameManager>& t) {
  t.field("Vehicle", &GameManager::Vehicle);
  t.field("PanelTopMenu", &GameManager::PanelTopMenu);
  t.field("PanelKontrol", &GameManager::PanelKontrol);
  t.field("PanelFinish", &GameManager::PanelFinish);
  t.field("PanelMap", &GameManager::PanelMap);
  t.field("Minimap", &GameManager::Minimap);
  t.field("tombolBike", &GameManager::tombolBike);
  t.field("tombolCar", &GameManager::tombolCar);
  t.field("tombolTrain", &GameManager::tombolTrain);
  t.field("tombolHelicopter", &GameManager::tombolHelicopter);
  t.field("tombolPlane", &GameManager::tombolPlane);
  t.field("tombolBoat", &GameManager::tombolBoat);
  t.field("ControlPlayer", &GameManager::ControlPlayer);
  t.field("ControlMobil", &GameManager::ControlMobil);
  t.field("ControlMotor", &GameManager::ControlMotor);
  t.field("ControlKeretaApi", &GameManager::ControlKeretaApi);
  t.field("ControlHelicopter", &GameManager::ControlHelicopter);
  t.field("ControlBoat", &GameManager::ControlBoat);
  t.field("ControlPesawat", &GameManager::ControlPesawat);
  t.field("ControlNone", &GameManager::ControlNone);
  t.field("ButtonPenumpang", &GameManager::ButtonPenumpang);
  t.field("ButtonPickup", &GameManager::ButtonPickup);
  t.field("ButtonPut", &GameManager::ButtonPut);
  t.field("KontrolSetirKiri", &GameManager::KontrolSetirKiri);
  t.field("KontrolTombol", &GameManager::KontrolTombol);
  t.field("screenFade", &GameManager::screenFade);
  t.field("PanelSembunyi", &GameManager::PanelSembunyi);
  t.field("finishSummary", &GameManager::finishSummary);
  t.field("noTiltNotice", &GameManager::noTiltNotice);
  t.field("spawner", &GameManager::spawner);
  t.field("Barang", &GameManager::Barang);
  t.field("TandaStart", &GameManager::TandaStart);
  t.field("TandaFinish", &GameManager::TandaFinish);
  t.field("PutPoint", &GameManager::PutPoint);
  t.field("mass", &GameManager::mass, "kg");
  t.field("rb", &GameManager::rb);
  t.field("LampuUtama", &GameManager::LampuUtama);
  t.field("LampuJauh", &GameManager::LampuJauh);
  t.field("LampuRetingKiri", &GameManager::LampuRetingKiri);
  t.field("LampuRetingKanan", &GameManager::LampuRetingKanan);
  t.field("LampuDepan", &GameManager::LampuDepan);
  t.field("LampuBelakang", &GameManager::LampuBelakang);
  t.field("LampuMati", &GameManager::LampuMati);
  t.field("LampuKuning", &GameManager::LampuKuning);
  t.field("LampuPutih", &GameManager::LampuPutih);
  t.field("LampuMerah", &GameManager::LampuMerah);
  t.field("LampuStrobo", &GameManager::LampuStrobo);
  t.field("FinishSatu", &GameManager::FinishSatu);
  t.field("FinishDua", &GameManager::FinishDua);
  t.field("FinishTiga", &GameManager::FinishTiga);
  t.field("FinishEmpat", &GameManager::FinishEmpat);
  t.field("FinishLima", &GameManager::FinishLima);
  t.field("FinishEnam", &GameManager::FinishEnam);
  t.field("FinishTujuh", &GameManager::FinishTujuh);
  t.field("drivingTimer", &GameManager::drivingTimer, "s");
  t.field("Finish", &GameManager::Finish);
  t.field("Status", &GameManager::Status);
  t.field("suspended", &GameManager::suspended);
  t.field("Penumpang", &GameManager::Penumpang);
  t.field("Pickup", &GameManager::Pickup);
  t.field("Put", &GameManager::Put);
  t.field("driving", &GameManager::driving);
  t.field("tripTimer", &GameManager::tripTimer, "s");
  t.field("jobsDone", &GameManager::jobsDone);
  t.operation("PilihKemudi", &GameManager::PilihKemudi);
  t.operation("PilihGraphic", &GameManager::PilihGraphic);
  t.operation("PilihTraffic", &GameManager::PilihTraffic);
  t.operation("analisaFinish", &GameManager::analisaFinish);
  t.operation("Example", &GameManager::Example);
  t.operation("TombolLampuUtama", &GameManager::TombolLampuUtama);
  t.operation("TombolLampuJauh", &GameManager::TombolLampuJauh);
  t.operation("TombolLampuJauhMati", &GameManager::TombolLampuJauhMati);
  t.operation("TombolLampuKiri", &GameManager::TombolLampuKiri);
  t.operation("TombolLampuKanan", &GameManager::TombolLampuKanan);
  t.operation("TombolLampuHazard", &GameManager::TombolLampuHazard);
  t.operation("TombolLampuStrobo", &GameManager::TombolLampuStrobo);
  t.operation("TombolWiper", &GameManager::TombolWiper);
  t.operation("TampilMap", &GameManager::TampilMap);
  t.operation("TutupMap", &GameManager::TutupMap);
  t.operation("SembunyiKontrol", &GameManager::SembunyiKontrol);
  t.operation("KembaliKemenu", &GameManager::KembaliKemenu);
  t.operation("naikKendaraan", &GameManager::naikKendaraan);
  t.operation("turunKendaraan", &GameManager::turunKendaraan);
  t.operation("PickupPenumpang", &GameManager::PickupPenumpang);
  t.operation("PickupBarang", &GameManager::PickupBarang);
  t.operation("PutBarang", &GameManager::PutBarang);
}

}  // namespace ravo
