/*
 * Runs the main menu: its panels, the showroom vehicle, the stored settings, the body pictures and
 * the start of the game. ID is the state most of it shares: it indexes vehicles, vehicleNames,
 * vehicleMaterial and vehicleKaca alike, so those lists must have the same length and order. The
 * choice is kept under "CarID" in the preferences and read back through storedVehicleIndex, which
 * keeps it in range. Buttons reach the methods through the operations registered in describe.
 * Choosing a city stores it, then goes through TombolPlay to a sequence that loads the gameplay
 * scene behind the loading panel.
 */
#include "flow/menu_manager.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/packages/outside/address_opener.h"
#include "platform/packages/pictures/picture_loader.h"
#include "platform/packages/pictures/picture_picker.h"
#include "platform/physics/collider_components.h"
#include "platform/prefs/stored_preferences.h"
#include "platform/render/render.h"
#include "platform/ui/labels.h"
#include "vehicles/vehicle_stop.h"

namespace ravo {

namespace {

constexpr int kFirstRunDone = 3;  // "FirstRun" and "Car0" hold this once set up
constexpr const char* kGamePlay = "GamePlay";
constexpr double kLoadingDelay = 1;  // seconds between the press and the start of the load

// Vehicle 2 has its picture path under "Gambar2". The key follows the position in the list, so
// reordering vehicles hands a saved picture to another one.
std::string pictureKey(int index) { return "Gambar" + std::to_string(index); }

}  // namespace

void MenuManager::describe(TypeBuilder<MenuManager>& t) {
  t.field("CanvasSettings", &MenuManager::CanvasSettings);
  t.field("CanvasGarage", &MenuManager::CanvasGarage);
  t.field("CanvasMap", &MenuManager::CanvasMap);
  t.field("CanvasLoading", &MenuManager::CanvasLoading);
  t.field("Judul", &MenuManager::Judul);
  t.field("Versi", &MenuManager::Versi);
  t.field("vehicleNameText", &MenuManager::vehicleNameText);
  t.field("pictureNotice", &MenuManager::pictureNotice);
  t.field("audioSource", &MenuManager::audioSource);
  t.field("kliksound", &MenuManager::kliksound);
  t.field("loadingBar", &MenuManager::loadingBar);
  t.field("RespawnPoint", &MenuManager::RespawnPoint);
  t.field("ID", &MenuManager::ID);
  t.field("vehicleNames", &MenuManager::vehicleNames);
  t.field("vehicles", &MenuManager::vehicles);
  t.field("vehicleMaterial", &MenuManager::vehicleMaterial);
  t.field("vehicleKaca", &MenuManager::vehicleKaca);
  t.check("ID", [](const MenuManager& m) -> std::string {
    // With 7 vehicles the accepted range is 0 to 6.
    const size_t count = std::max<size_t>(m.vehicles.size(), 1);  // 0 stands, with no vehicles to show
    if (m.ID >= 0 && static_cast<size_t>(m.ID) < count) return {};
    return std::to_string(m.ID) + " is not a vehicle index (0.." + std::to_string(count - 1) + ")";
  });
  t.operation("PlayAudio", &MenuManager::PlayAudio);
  t.operation("TombolSettings", &MenuManager::TombolSettings);
  t.operation("TombolGarage", &MenuManager::TombolGarage);
  t.operation("TombolMap", &MenuManager::TombolMap);
  t.operation("TombolLoading", &MenuManager::TombolLoading);
  t.operation("TombolPlay", &MenuManager::TombolPlay);
  t.operation("KeSatu", &MenuManager::KeSatu);
  t.operation("KeDua", &MenuManager::KeDua);
  t.operation("KeTiga", &MenuManager::KeTiga);
  t.operation("KeEmpat", &MenuManager::KeEmpat);
  t.operation("KeLima", &MenuManager::KeLima);
  t.operation("KeEnam", &MenuManager::KeEnam);
  t.operation("KeTujuh", &MenuManager::KeTujuh);
  t.operation("SetirTombol", &MenuManager::SetirTombol);
  t.operation("SetirTilt", &MenuManager::SetirTilt);
  t.operation("SetirKiri", &MenuManager::SetirKiri);
  t.operation("GraphicLow", &MenuManager::GraphicLow);
  t.operation("GraphicMedium", &MenuManager::GraphicMedium);
  t.operation("GraphicHigh", &MenuManager::GraphicHigh);
  t.operation("TrafficLow", &MenuManager::TrafficLow);
  t.operation("TrafficMedium", &MenuManager::TrafficMedium);
  t.operation("TrafficHigh", &MenuManager::TrafficHigh);
  t.operation("NextCar", &MenuManager::NextCar);
  t.operation("PrevCar", &MenuManager::PrevCar);
  t.operation("SelectCar", &MenuManager::SelectCar);
  t.operation("CariGambarBody", &MenuManager::CariGambarBody);
  t.operation("TombolRate", &MenuManager::TombolRate);
  t.operation("TombolMore", &MenuManager::TombolMore);
  t.operation("TombolInstagram", &MenuManager::TombolInstagram);
}

// ============================================================================ start

void MenuManager::onFirstFrame() {
  const ApplicationInfo& app = *world().service<ApplicationInfo>();
  Judul->text = app.productName;
  Versi->text = app.version;
  // A source on the menu's own object takes the place of the one set in the field; without either,
  // PlayAudio stays silent.
  if (auto* own = object().getComponent<AudioSource>()) audioSource = own;
  if (prefs().readInt("FirstRun") != kFirstRunDone) {
    prefs().writeInt("Car0", kFirstRunDone);
    prefs().writeInt("FirstRun", kFirstRunDone);
  }
  // The stored choice replaces the ID set in the scene. It has to be read first, since both calls
  // below index their lists with it.
  ID = storedVehicleIndex();
  showVehicle();
  applyStoredPicture(ID);
}

StoredPreferences& MenuManager::prefs() const { return *world().service<StoredPreferences>(); }

// ============================================================================ panels

void MenuManager::PlayAudio() {
  if (audioSource) audioSource->playOneShot(kliksound.name);
}

// Callers pass true for one panel at most, which closes the other two. CanvasLoading is not
// touched here.
void MenuManager::showPanels(bool settings, bool garage, bool map) {
  CanvasSettings->setActive(settings);
  CanvasGarage->setActive(garage);
  CanvasMap->setActive(map);
  PlayAudio();
}

void MenuManager::TombolSettings() { showPanels(true, false, false); }
void MenuManager::TombolGarage() { showPanels(false, true, false); }
void MenuManager::TombolMap() { showPanels(false, false, true); }

void MenuManager::TombolLoading() {
  CanvasSettings->setActive(false);
  CanvasMap->setActive(false);
  CanvasLoading->setActive(true);
  PlayAudio();
}

// ============================================================================ play and cities

void MenuManager::TombolPlay() {
  // The vehicle is stored before the load begins, so the choice is already in the preferences when
  // the scene changes.
  prefs().writeInt("CarID", ID);
  TombolLoading();
  startLoading();
}

void MenuManager::chooseCity(std::string_view city) {
  // The city must be written before TombolPlay, which starts the loading sequence.
  prefs().writeString("Kota", city);
  TombolPlay();
}

void MenuManager::KeSatu() { chooseCity("satu"); }
void MenuManager::KeDua() { chooseCity("dua"); }
void MenuManager::KeTiga() { chooseCity("tiga"); }
void MenuManager::KeEmpat() { chooseCity("empat"); }
void MenuManager::KeLima() { chooseCity("lima"); }
void MenuManager::KeEnam() { chooseCity("enam"); }
void MenuManager::KeTujuh() { chooseCity("tujuh"); }

void MenuManager::startLoading() { startSequence(loadGamePlay()); }

Sequence MenuManager::loadGamePlay() {
  // The wait gives the loading panel and the click sound a second before the load starts.
  co_await waitSeconds(kLoadingDelay);
  async = world().loadSceneAsync(kGamePlay);
  while (!async->done()) {
    // The bar is optional; the loop polls once a frame and ends on success and on failure alike,
    // so failed() has to be asked afterwards.
    if (loadingBar) loadingBar->fillAmount = async->progress();
    co_await nextFrame();
  }
  if (!async->failed()) co_return;  // the gameplay scene has replaced this one
  // A scene that cannot be built must not leave the player stuck behind the loading panel.
  logError("the menu could not load \"" + std::string(kGamePlay) + "\"; back to the showroom");
  // Undoes TombolLoading as far as the garage panel, from where the player can try again.
  CanvasLoading->setActive(false);
  CanvasGarage->setActive(true);
}

// ============================================================================ settings

void MenuManager::writeSetting(std::string_view key, std::string_view value) {
  // The choice is only stored as text; nothing in the menu changes its steering, graphics or
  // traffic at this point.
  prefs().writeString(key, value);
  PlayAudio();
}

void MenuManager::SetirTombol() { writeSetting("Setir", "Tombol"); }
void MenuManager::SetirTilt() { writeSetting("Setir", "Tilt"); }
void MenuManager::SetirKiri() { writeSetting("Setir", "Kiri"); }
void MenuManager::GraphicLow() { writeSetting("Graphic", "Low"); }
void MenuManager::GraphicMedium() { writeSetting("Graphic", "Medium"); }
void MenuManager::GraphicHigh() { writeSetting("Graphic", "High"); }
void MenuManager::TrafficLow() { writeSetting("Traffic", "Low"); }
void MenuManager::TrafficMedium() { writeSetting("Traffic", "Medium"); }
void MenuManager::TrafficHigh() { writeSetting("Traffic", "High"); }

// ============================================================================ showroom

int MenuManager::storedVehicleIndex() const {
  const int stored = prefs().readInt("CarID");
  // A stored index outside the list falls back to 0: with 7 vehicles, 6 is kept while 7 and -1
  // become 0. An empty list gives 0 too, so callers that index with the result check for that
  // first.
  return stored >= 0 && stored < static_cast<int>(vehicles.size()) ? stored : 0;
}

void MenuManager::browse(int step) {
  const int last = static_cast<int>(vehicles.size()) - 1;
  // Browsing stops at both ends instead of wrapping: with 3 vehicles, +1 at ID 2 leaves 2. The
  // vehicle is still replaced by a fresh copy then.
  if ((step > 0 && ID < last) || (step < 0 && ID > 0)) ID += step;
  prefs().writeInt("CarID", ID);
  // The vehicle on show is found by its tag, not by a kept pointer, so the templates need the
  // "Player" tag; without it the old one would stay beside the new. It must go before showVehicle
  // adds the next, or the search could find the wrong one.
  if (Object* shown = world().findWithTag("Player")) world().destroy(shown);
  ID = storedVehicleIndex();
  showVehicle();
  applyStoredPicture(ID);
  PlayAudio();
}

void MenuManager::NextCar() { browse(+1); }
void MenuManager::PrevCar() { browse(-1); }

void MenuManager::showVehicle() {
  if (vehicles.empty()) return;
  const size_t i = static_cast<size_t>(ID);
  Object* shown = world().instantiate(vehicles[i], RespawnPoint->position(), RespawnPoint->rotation());
  // The place depends on the collider's length, so the vehicle is first created at the respawn
  // point and then moved.
  if (shown) shown->setPosition(standingPoint(*shown));
  // The template is the one the gameplay scene drives; a showroom car has no speed to read out.
  if (shown)
    for (VehicleStop* readout : shown->getComponentsInChildren<VehicleStop>(true)) readout->setEnabled(false);
  vehicleNameText->text = vehicleNames[i];
}

// Vehicles longer than a car stand farther from the camera, by most of their extra length, so a
// bus or a lorry fills the stage about as a car does and reaches over none of the menu.
Vec3 MenuManager::standingPoint(const Object& vehicle) const {
  constexpr float kCarLength = 4.6f;  // m: what the stage is framed for
  const Vec3 at = RespawnPoint->position();
  const Object* camera = world().findWithTag("MainCamera");
  const auto* box = vehicle.getComponent<BoxCollider>();
  if (!camera || !box) return at;
  // The height difference is left out, so the vehicle slides back level with the stage even when
  // the camera looks down on it.
  const Vec3 away = Vec3(at.x - camera->position().x, 0, at.z - camera->position().z).normalized();
  // A 12 m bus moves back 0.7 * (12 - 4.6) = 5.18 m. The max keeps anything shorter than 4.6 m at
  // the respawn point instead of pulling it towards the camera.
  return at + away * (0.7f * std::max(box->size.z - kCarLength, 0.0f));
}

void MenuManager::SelectCar() {
  // Choosing a vehicle leads on to the map panel, where a city is picked and the game starts.
  prefs().writeInt("CarID", ID);
  TombolMap();
}

// ============================================================================ pictures

void MenuManager::applyStoredPicture(int index) {
  // A vehicle without a saved picture keeps its materials as they are, as does one whose file no
  // longer loads.
  if (vehicles.empty() || !prefs().hasKey(pictureKey(index))) return;
  const std::string path = prefs().readString(pictureKey(index));
  const std::optional<Bitmap> picture = PictureLoader::loadNow(path);  // logs a refused file
  if (!picture) return;
  paintBody(index, path, *picture);
  // The glass uses the texture that paintBody has just registered under this path, so this must
  // come after it.
  materials().setMainTexture(vehicleKaca[static_cast<size_t>(index)].name, path);
}

// The picture becomes the paint: white, so the body's own colour does not tint it. The texture
// is named by the path, so the glass keeps showing an earlier picture until it is set again.
void MenuManager::paintBody(int index, const std::string& path, const Bitmap& picture) {
  const std::string& body = vehicleMaterial[static_cast<size_t>(index)].name;
  // The texture is registered under the path first, because the body material then refers to it by
  // that name.
  materials().setTexture(path, {picture.width, picture.height, picture.rgba});
  materials().setMainTexture(body, path);
  materials().setColor(body, Color::white());
}

MaterialLibrary& MenuManager::materials() const { return *world().service<MaterialLibrary>(); }

void MenuManager::CariGambarBody() {
  PicturePicker* picker = world().service<PicturePicker>();
  if (!picker) {
    logError("no gallery picker on this device");
    return;
  }
  // The picker answers through callbacks, possibly after this menu is gone. They hold a weak
  // reference to the life token and do nothing once it has expired, so `this` is not used after
  // the menu's end.
  const LifeToken alive = lifeToken();
  setPictureNotice("");
  picker->open(
      [this, alive = std::weak_ptr<const bool>(alive)](Bitmap picture, const std::string& path) {
        if (!alive.expired()) ImageLoaded(picture, path);
      },
      [this, alive = std::weak_ptr<const bool>(alive)](const std::string& path, const std::string&) {
        if (!alive.expired()) PictureRefused(path);
      });
}

void MenuManager::setPictureNotice(const std::string& text) {
  if (pictureNotice) pictureNotice->text = text;
}

void MenuManager::PictureRefused(const std::string& path) {
  // Only the file name is shown: "/a/b/foto.png" appears as "foto.png" after the label.
  setPictureNotice(labelText(world(), "picture_refused") + ": " + std::filesystem::path(path).filename().string());
}

void MenuManager::ImageLoaded(const Bitmap& picture, const std::string& path) {
  logInfo("The image has succesfully loaded!");
  setPictureNotice("");
  if (vehicles.empty()) return;
  // Only the body is painted now; the glass gets the picture when applyStoredPicture next runs for
  // this vehicle, after browsing or at the next start.
  paintBody(ID, path, picture);
  // browse stores each change of ID, so reading it back gives the vehicle just painted, and the
  // path is saved under that vehicle's key.
  ID = storedVehicleIndex();
  sapi = path;
  prefs().writeString(pictureKey(ID), sapi);
}

// ============================================================================ outside pages

void MenuManager::TombolRate() {
  const std::string& package = world().service<ApplicationInfo>()->packageIdentifier;
  // The market scheme opens the app's own page in the Android store app, found by the package
  // identifier.
  world().service<AddressOpener>()->open("market://details?id=" + package);
}

void MenuManager::openSettingAddress(std::string_view setting) {
  const std::string address = world().project().setting(setting);
  // An address left empty in the project settings makes the button log a line and open nothing.
  if (address.empty()) {
    logInfo("no address is set for \"" + std::string(setting) + "\"");
    return;
  }
  world().service<AddressOpener>()->open(address);
}

void MenuManager::TombolMore() { openSettingAddress("developerPage"); }
void MenuManager::TombolInstagram() { openSettingAddress("socialPage"); }

// Asks for the scene directly, without the loading panel, the delay or the failure handling of
// loadGamePlay.
void MenuManager::GantiScene(const std::string& sceneName) { world().requestScene(sceneName); }

}  // namespace ravo
