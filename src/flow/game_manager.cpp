#include "flow/game_manager.h"

#include <algorithm>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/stored_preferences.h"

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
constexpr double kExampleDelay = 3;      // s

void show(const Ref<Object>& o, bool visible) {
  if (o) o->setActive(visible);
}

// The "Player" object when it carries a component of that type name, else none.
Ref<Object> trackerOn(const Ref<Object>& vehicle, std::string_view typeName) {
  return vehicle && vehicle->getComponent(typeName) ? vehicle : Ref<Object>();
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
  if (const SteeringPanels* p = choose(kSteering, prefs().readString("Setir"))) {
    show(KontrolSetirKiri, p->wheel);
    show(KontrolTombol, p->buttons);
  }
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
  pickupManager = trackerOn(target, "PickupManager");
  penumpangManager = trackerOn(target, "PenumpangManager");
  if (const FinishField* finish = choose(kCityFinish, city)) show(this->*(*finish), true);
  spawner = world().findFirst<TrafficSpawner>();
  carManager = trackerOn(target, "CarManager");
  // Copying the lamps and wipers waits for CarManager's type; without it the start ends here.
}

void GameManager::onFrame() {
  drivingTimer = std::max(0.0f, drivingTimer - world().clock().deltaTime);
  analisaFinish();
  showJobButtons();
}

void GameManager::analisaFinish() {
  if (!Finish) return;
  show(PanelKontrol, false);
  show(PanelFinish, true);
  show(PanelTopMenu, false);
}

void GameManager::showJobButtons() {
  show(ButtonPenumpang, Penumpang);
  show(ButtonPickup, Pickup && !Status);
  show(ButtonPut, Put && Status);
}

void GameManager::setOverlayOpacity(float opacity) { screenFade->color.a = std::clamp(opacity, 0.0f, 1.0f); }

Sequence GameManager::ScreenFadeOut(float speed) {
  if (!screenFade || screenFade->color.a > 0) co_return;
  setOverlayOpacity(1);
  while (screenFade && screenFade->color.a > 0) {
    setOverlayOpacity(screenFade->color.a - speed * world().clock().deltaTime);
    co_await nextFrame();
  }
}

Sequence GameManager::ScreenFadeIn(float speed, std::string scene) {
  if (screenFade) setOverlayOpacity(0);
  while (screenFade && screenFade->color.a < 1) {
    setOverlayOpacity(screenFade->color.a + speed * world().clock().deltaTime);
    co_await nextFrame();
  }
  if (world().requestScene(scene)) co_return;
  logWarning("GameManager: scene \"" + scene + "\" cannot be loaded; staying here");
  if (screenFade) setOverlayOpacity(0);  // do not leave the player behind an opaque screen
}

void GameManager::Example() { startSequence(makeTargetKinematic()); }

Sequence GameManager::makeTargetKinematic() {
  co_await waitSeconds(kExampleDelay);
  if (RigidBody* body = target ? target->getComponent<RigidBody>() : nullptr) body->isKinematic = true;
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
  t.operation("PilihKemudi", &GameManager::PilihKemudi);
  t.operation("PilihGraphic", &GameManager::PilihGraphic);
  t.operation("PilihTraffic", &GameManager::PilihTraffic);
  t.operation("analisaFinish", &GameManager::analisaFinish);
  t.operation("Example", &GameManager::Example);
}

}  // namespace ravo
