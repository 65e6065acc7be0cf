// GameManager: runs the gameplay scene from the object tagged "Manager".
//
// When created (before any component's first frame): vertical sync off, 60 frames per second,
// then the stored steering mode ("Setir"), graphics level ("Graphic") and traffic density
// ("Traffic") are applied (PilihKemudi, PilihGraphic, PilihTraffic; "Tilt" on a host without a
// tilt sensor shows the steering buttons instead and says so on screen), and unless an active
// object tagged "Player" exists, a copy of Vehicle["CarID"] is made at the manager's own place.
//
// Before its first frame: takes the "Player" object as `target`, fades the screen in from opaque
// (ScreenFadeOut, speed 0.5), takes the vehicle's job trackers (PickupManager, PenumpangManager),
// activates the finish object of the stored city ("Kota": "" or "satu" -> FinishSatu ...
// "tujuh" -> FinishTujuh, anything else none), re-finds the spawner, and copies the lamps and
// wipers from the vehicle's CarManager (none: the dashboard's light and wiper buttons do
// nothing). These are the first vehicle's for the whole scene, whichever the player boards later.
//
// Every frame: drivingTimer runs down to 0 and the trip timer counts up until the finish;
// controls the passenger button hid at a stop come back (and `suspended` turns true) once the
// vehicle has left the stop; once `Finish` is set the finish panel is shown with the trip's time
// and jobs done, the controls, top bar and minimap hidden (from the next frame, and forced every
// frame after) and the vehicle tagged "Player" is braked to rest (its VehicleController switched
// off); the
// trackers' flags are copied (Penumpang, Finish, Pickup, Put) and the passenger, pick-up and
// put-down buttons follow them and `Status`; while the pick-up button shows, the job's parts are
// copied from the pick-up tracker.
//
// Buttons (argument-less operations): the dashboard (lights, indicators, hazard, strobe, wipers,
// map, hiding the controls, back to the menu, board and leave requests with a 3 s lock-out) and
// the jobs (passengers, loading and delivering a cargo). Each toggle button keeps its own flag,
// false at scene start, so its first press switches its item on.
//
// Other components find it through the object tagged "Manager" (find) and share state through its
// public flags.
//
// The fades run on the UI's time (they go on while the game is paused), one at a time: the
// latest drives the overlay, and a fade towards another scene always ends in it.
//
// Guarded cases: a stored vehicle index outside `Vehicle` creates nothing (logged); a spawner the
// scene did not reference is looked up, and with none in the scene the traffic setting is
// skipped (logged); the overlay's opacity stays within 0..1;
// a scene that ScreenFadeIn cannot load clears the overlay again (logged); Example without a
// target or rigid body does nothing; loading or delivering with no job in hand, or without a
// pick-up tracker or vehicle body, changes nothing (logged); the delivery's delayed marker hiding
// hides the delivered job's marker even when the next job was taken within that second.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flow/car_manager.h"
#include "flow/penumpang_manager.h"
#include "flow/pickup_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/packages/traffic/traffic_spawner.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/render.h"
#include "platform/ui/ui_elements.h"

namespace ravo {

class StoredPreferences;

class GameManager : public Component {
 public:
  // The vehicle copy made when the manager was created; empty once its scene has gone.
  static Ref<Object> Player;

  std::vector<TemplateRef> Vehicle;  // the driveable vehicle of each index, the menu's order

  // Scene UI.
  Ref<Object> PanelTopMenu, PanelKontrol, PanelFinish, PanelMap, Minimap;
  Ref<Object> tombolBike, tombolCar, tombolTrain, tombolHelicopter, tombolPlane, tombolBoat;
  Ref<Object> ControlPlayer, ControlMobil, ControlMotor, ControlKeretaApi, ControlHelicopter,
      ControlBoat, ControlPesawat, ControlNone;
  Ref<Object> ButtonPenumpang, ButtonPickup, ButtonPut;
  Ref<Object> KontrolSetirKiri;  // panel of the on-screen steering wheel
  Ref<Object> KontrolTombol;     // panel of the two steering buttons
  Ref<Image> screenFade;         // full-screen fade overlay; the scene starts it transparent
  Ref<UiGroup> PanelSembunyi;    // the on-screen controls the hide button fades
  Ref<Text> finishSummary;       // on the finish panel: the time the trip took and the jobs done
  Ref<Object> noTiltNotice;      // says the buttons steer since the host has no tilt sensor

  Ref<TrafficSpawner> spawner;   // set in the scene (used when created), re-found at start

  // The cargo job in hand, copied from the pick-up tracker.
  Ref<Object> Barang, TandaStart, TandaFinish, PutPoint;
  float mass = 0;                // kg, the loaded vehicle's own mass, without the cargo
  Ref<RigidBody> rb;             // the vehicle body whose mass the cargo job changes

  // The vehicle's lamps and wipers, copied from its CarManager.
  Ref<Object> LampuUtama, LampuJauh, LampuRetingKiri, LampuRetingKanan;
  Ref<MeshRenderer> LampuDepan, LampuBelakang;
  MaterialRef LampuMati, LampuKuning, LampuPutih, LampuMerah;
  Ref<Object> LampuStrobo;       // strobe light set (scene)

  // The finish point of city route 1 to 7; the scene leaves all seven inactive.
  Ref<Object> FinishSatu, FinishDua, FinishTiga, FinishEmpat, FinishLima, FinishEnam, FinishTujuh;

  float drivingTimer = 0;        // s, board/leave lock-out left; never below 0
  bool Finish = false;           // the finish has been reached
  bool Status = false;           // a cargo is loaded
  bool suspended = true;         // passenger boarding state
  bool Penumpang = false;        // at a passenger stop
  bool Pickup = false;           // at a cargo pick-up point
  bool Put = false;              // at a cargo put-down point
  bool driving = false;          // the player asked to be in a vehicle
  float tripTimer = 0;           // s since the scene began, stopped at the finish
  int jobsDone = 0;              // cargo deliveries in this scene

  // Stored settings, applied when the manager is created.
  // "Setir": which steering panel shows; "Tilt" on a host without a tilt sensor shows the
  // buttons and, for a few seconds, noTiltNotice.
  void PilihKemudi();
  void PilihGraphic();  // "Graphic": the engine quality level
  void PilihTraffic();  // "Traffic": the spawner's number of vehicles

  // Once `Finish` is set: shows the finish panel with the trip's time and jobs, hides everything
  // else on screen (controls, top bar, minimap) and brings the vehicle to a stop.
  void analisaFinish();

  // Overlay from opaque to clear, lowering opacity by speed per second; nothing if it starts
  // above 0 or a fade to another scene runs. The latest fade drives the overlay: an earlier one
  // stops where it is.
  Sequence ScreenFadeOut(float speed);
  // Overlay from clear to opaque at speed per second, then loads `scene`; the last scene asked
  // for is the one that loads.
  Sequence ScreenFadeIn(float speed, std::string scene);
  void Example();  // after 3 s, makes the target's rigid body kinematic

  // Dashboard buttons.
  void TombolLampuUtama();     // headlights on/off, with the lamp glass materials
  void TombolLampuJauh();      // high beam on (press)
  void TombolLampuJauhMati();  // high beam off (release)
  void TombolLampuKiri();      // left indicator on/off (the right one goes off)
  void TombolLampuKanan();     // right indicator on/off (the left one goes off)
  void TombolLampuHazard();    // both indicators on/off
  void TombolLampuStrobo();    // strobe set on/off
  void TombolWiper();          // wipers and their sound on/off
  void TampilMap();            // full-screen map over the controls and top bar
  void TutupMap();             // back from the map
  void SembunyiKontrol();      // controls' opacity 1 -> 0.01 -> 1 ...; they stay usable
  void KembaliKemenu();        // interstitial request, 1 s fade to opaque, then "GameMenu"
  void naikKendaraan();        // board request: driving = true, unless inside the lock-out
  void turunKendaraan();       // leave request: driving = false, unless inside the lock-out

  // Job buttons.
  void PickupPenumpang();      // passenger button: controls hidden / shown alternately
  void PickupBarang();         // load the cargo in hand: +1000 kg, cargo on the vehicle
  void PutBarang();            // deliver it: the vehicle's own mass back, cargo at the put-down point
  // 1 s after a delivery: hides that job's finish marker, then asks for an interstitial.
  Sequence DoTheDance();

  bool wiperOn() const { return isWiper; }  // the wiper button's state, for its lamp

  static GameManager* find(const World& world);  // on the active object tagged "Manager", if any
  // `last` while it is still on an active object tagged "Manager", else find: for components
  // that read the manager every frame (a look-up by tag each was a share of the frame).
  static GameManager* find(const World& world, GameManager* last);
  static void describe(TypeBuilder<GameManager>& t);

 protected:
  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;

 private:
  StoredPreferences& prefs() const;
  void createStoredVehicle();
  void copyTrackerFlags();
  void endPassengerHold();  // controls back once the vehicle has left the passenger stop
  void showJobButtons();
  void copyLampsAndWipers();
  void endTrip();                  // the first frame at the finish
  RigidBody* vehicleBody() const;  // the rigid body of the object tagged "Player"
  void setOverlayOpacity(float opacity);
  Sequence showNotice(Ref<Object> notice);  // shows it for a few seconds
  Sequence makeTargetKinematic();

  Ref<Object> target;             // the object tagged "Player" at start
  // The vehicle's job trackers, taken at start; any may be missing.
  Ref<CarManager> carManager;
  Ref<PickupManager> pickupManager;
  Ref<PenumpangManager> penumpangManager;
  // Toggle flags of the dashboard buttons and the passenger button, all false at start.
  bool isShowing = false, isNaik = false, isHazard = false, isKiri = false, isKanan = false, isStrobo = false;
  bool heldAtStop = false;  // the passenger button hid the controls while at a stop
  Ref<Object> WiperKiri, WiperKanan, SuaraWiper;
  Ref<Animator> animWiperKiri, animWiperKanan;
  bool isWiper = false;
  bool tripEnded = false;         // the finish panel has been filled in and the vehicle stopped
  // The overlay's fades: the latest fade's ticket, and whether a fade towards a scene runs.
  uint64_t fadeTicket = 0;
  bool fadingToScene = false;
};

}  // namespace ravo
