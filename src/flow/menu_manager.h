// MenuManager: runs the menu scene "GameMenu".
//
// It shows the title and version, a showroom with one vehicle at a time at RespawnPoint (longer
// vehicles than a car farther back, so none reaches over the menu; browsed
// with NextCar/PrevCar, painted with a picture from the gallery picker), a settings panel, a map
// panel with seven city routes and a loading panel. Every choice is written to the stored
// preferences at once; play or a city route waits 1 s and loads "GamePlay" asynchronously while
// loadingBar fills. Buttons in the scene call the argument-less operations below.
//
// Stored keys: "CarID" (vehicle index), "FirstRun"/"Car0" (first-run set-up), "Kota" (city),
// "Setir", "Graphic", "Traffic" (settings) and "Gambar<index>" (picture path per vehicle).
//
// Scene invariants: vehicleNames, vehicleMaterial and vehicleKaca have an entry per vehicle; each
// template in vehicles has its root tagged "Player". A stored "CarID" outside the list (written
// by hand) shows vehicle 0. A stored picture that cannot be read is logged (naming the file) and
// the vehicle keeps its paint; its key stays. A picture replaces the body's colour (white), so
// it shows as picked. While loading, the loading panel covers the menu; a "GamePlay" that fails
// to load is logged and the showroom comes back.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_load.h"
#include "platform/ui/ui_elements.h"

namespace ravo {

struct Bitmap;
class MaterialLibrary;
class StoredPreferences;

class MenuManager : public Component {
 public:
  Ref<Object> CanvasSettings;   // settings panel
  Ref<Object> CanvasGarage;     // showroom panel
  Ref<Object> CanvasMap;        // city route map panel
  Ref<Object> CanvasLoading;    // loading panel
  Ref<Text> Judul;              // title line: the product name
  Ref<Text> Versi;              // version line
  Ref<Text> vehicleNameText;    // name of the vehicle on show
  Ref<Text> pictureNotice;      // says which picked file could not be used; empty otherwise
  Ref<AudioSource> audioSource; // taken from this object before the first frame when it has one
  SoundRef kliksound;           // the click
  Ref<Image> loadingBar;        // filled image; may be left empty
  Ref<Object> RespawnPoint;     // where the vehicle on show is created
  int ID = 0;                   // index of the vehicle on show: 0..vehicles-1 for every writer
  std::vector<std::string> vehicleNames;
  std::vector<TemplateRef> vehicles;
  std::vector<MaterialRef> vehicleMaterial;  // body material per vehicle
  std::vector<MaterialRef> vehicleKaca;      // glass material per vehicle

  void PlayAudio();  // the click, overlapping earlier ones

  // Panels (each clicks).
  void TombolSettings();
  void TombolGarage();
  void TombolMap();
  void TombolLoading();  // leaves CanvasGarage as it was

  // Writes "CarID" and loads "GamePlay" with the stored city.
  void TombolPlay();
  // City routes 1..7: write "Kota", then "CarID", then load "GamePlay".
  void KeSatu();
  void KeDua();
  void KeTiga();
  void KeEmpat();
  void KeLima();
  void KeEnam();
  void KeTujuh();

  // Settings: write "Setir", "Graphic" or "Traffic", click.
  void SetirTombol();
  void SetirTilt();
  void SetirKiri();
  void GraphicLow();
  void GraphicMedium();
  void GraphicHigh();
  void TrafficLow();
  void TrafficMedium();
  void TrafficHigh();

  // Showroom. Next/Prev stop at the ends (no wrap) and re-create the vehicle there too.
  void NextCar();
  void PrevCar();
  void SelectCar();       // stores the vehicle, opens the map
  // Opens the gallery picker; its pick goes to ImageLoaded, a file it refuses to PictureRefused.
  void CariGambarBody();
  // The picker's report: paints the body at once (the glass at the next showing), stores the path.
  void ImageLoaded(const Bitmap& picture, const std::string& path);
  // A picked file the picker could not read: pictureNotice names it (the reason is in the log).
  void PictureRefused(const std::string& path);

  // Outside pages: the store page, the developer page and the social page (project settings
  // "developerPage", "socialPage"); an empty address is logged and nothing opens.
  void TombolRate();
  void TombolMore();
  void TombolInstagram();

  void GantiScene(const std::string& sceneName);  // loads at once, no loading panel

  static void describe(TypeBuilder<MenuManager>& t);

 protected:
  void onFirstFrame() override;

 private:
  StoredPreferences& prefs() const;
  void showPanels(bool settings, bool garage, bool map);
  void writeSetting(std::string_view key, std::string_view value);
  void chooseCity(std::string_view city);
  void startLoading();
  Sequence loadGamePlay();
  void browse(int step);
  int storedVehicleIndex() const;  // "CarID", or 0 when outside the list
  void showVehicle();
  Vec3 standingPoint(const Object& vehicle) const;  // where a vehicle of its length stands on show
  void applyStoredPicture(int index);
  void paintBody(int index, const std::string& path, const Bitmap& picture);
  MaterialLibrary& materials() const;
  void setPictureNotice(const std::string& text);
  void openSettingAddress(std::string_view setting);

  std::shared_ptr<SceneLoad> async;  // the running load of "GamePlay"
  std::string sapi;                  // path of the picture picked last
};

}  // namespace ravo
