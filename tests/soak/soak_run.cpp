/*
 * Plays the game headless with random input for a set span of game time and checks the world after
 * each frame. runSoak() empties the data folder, opens a session and hands it to Soak::run(),
 * which loops over play() for the random moves, runGameFrame() for the game itself and check() for
 * the rules; the first failure text ends the run. Preference writes are recorded as the game makes
 * them, and after a run without failure the session is closed and the store reopened to compare it
 * with that record.
 */
#include "soak_run.h"

#include <cmath>
#include <map>
#include <optional>
#include <random>

#include "app/game_setup.h"
#include "platform/core/log.h"
#include "platform/ui/ui_elements.h"

namespace ravo::soak {

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kTouchId = 0;
constexpr size_t kMenuSlack = 20;  // objects a menu may hold beyond the first menu's count

// Calls an argument-less operation by its registered names; false when there is none.
bool callOperation(Object* o, std::string_view type, std::string_view operation) {
  // A null object, a component it lacks or an unknown operation all end in false. The callers here
  // ignore the result, so a name that no longer matches goes unnoticed.
  Component* c = o ? o->getComponent(type) : nullptr;
  const OperationInfo* op = c ? c->type().operation(operation) : nullptr;
  if (!op) return false;
  op->call(c);
  return true;
}

// Keeps references to the settings and the session, so both must outlive it.
class Soak {
 public:
  Soak(const SoakSettings& settings, GameSession& game) : settings_(settings), game_(game), world_(*game.world), random_(settings.seed) {}

  std::string run(SoakResult& result);
  const std::map<std::string, PreferenceEntry>& written() const { return written_; }

 private:
  // The list must not be empty. The result refers into the braced list's temporary array, which
  // ends with the calling expression, so callers copy the value at once.
  template <class T>
  const T& pick(std::initializer_list<T> items) { return items.begin()[std::uniform_int_distribution<size_t>(0, items.size() - 1)(random_)]; }
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }

  void play(SoakResult& result);
  void tap(SoakResult& result);
  void steer();
  void changeCamera();
  void pickPicture(SoakResult& result);
  void changeScene();
  std::string check(SoakResult& result);

  const SoakSettings& settings_;
  GameSession& game_;
  World& world_;
  // The standard fixes this generator's sequence but not how the distributions use it, so a seed
  // repeats the same draws only with the same standard library.
  std::mt19937 random_;
  // The latest entry for each key, in key order.
  std::map<std::string, PreferenceEntry> written_;
  struct Touch {
    Vec2 at;
    int framesLeft = 0;
  };
  std::optional<Touch> touch_;
  // A time on the world's clock, not a countdown.
  double nextSceneChange_ = 0;
  std::string lastScene_;
  int framesInScene_ = 0;
  std::optional<size_t> firstMenuObjects_;
  std::string failure_;  // found outside the checks: an unsaved write, a headless screenshot
};

// A control that a tap at its centre reaches: visible, on a canvas, not covered.
void Soak::tap(SoakResult& result) {
  UiSystem& ui = *game_.ui;
  std::vector<Vec2> targets;
  for (UiRect* rect : world_.findAll<UiRect>()) {
    if (!rect->canvas()) continue;
    const Vec2 at = rect->screenRect().center();
    const Component* control = ui.controlAt(at);
    if (control && &control->object() == &rect->object()) targets.push_back(at);
  }
  // Without this return, size() - 1 below would wrap round to a huge bound.
  if (targets.empty()) return;
  const Vec2 at = targets[std::uniform_int_distribution<size_t>(0, targets.size() - 1)(random_)];
  game_.input->touchDown(kTouchId, at);
  touch_ = Touch{at, chance(0.7) ? 1 : std::uniform_int_distribution<int>(2, 90)(random_)};  // taps, and holds
  ++result.taps;
}

void Soak::steer() {
  Input& input = *game_.input;
  const char* axis = pick({"Horizontal", "Vertical", "Jump"});
  if (chance(0.3))
    input.releaseAxis(axis);
  else
    input.holdAxis(axis, static_cast<float>(uniform(-1, 1)));
  if (chance(0.2)) input.deviceTilt({static_cast<float>(uniform(-1, 1)), static_cast<float>(uniform(-1, 0)), static_cast<float>(uniform(-1, 1))});
}

void Soak::changeCamera() {
  // Each controller found gets its own draw.
  for (Object* o : world_.findWithComponentType("CameraController"))
    callOperation(o, "CameraController", pick({"NextCameraMode", "CameraSopir", "CameraFollow", "ResetCamera"}));
}

// Good, unreadable and missing files, or no choice at all.
void Soak::pickPicture(SoakResult& result) {
  PicturePicker& picker = *game_.picker;
  if (!picker.isOpen()) {
    // Opening and choosing take separate calls. With play() calling this in 1 frame of 100, an
    // open picker waits about 100 frames on average for its answer.
    if (world_.sceneName() == "GameMenu" && chance(0.5))
      for (Object* o : world_.findWithComponentType("MenuManager")) callOperation(o, "MenuManager", "CariGambarBody");
    return;
  }
  // The good picture is listed twice, so it comes up in two draws of six.
  const char* file = pick({"Camera/paint.png", "Camera/paint.png", "cut.jpg", "notes.png", "gone.png", ""});
  if (*file)
    picker.pick(file);
  else
    picker.cancel();
  ++result.picks;
}

// From the menu by a city route or play (the menu waits, then loads); from gameplay back.
void Soak::changeScene() {
  // nextSceneChange_ stays in the past here, so play() tries again on the next frame.
  if (world_.loadingScene()) return;
  if (world_.sceneName() == "GameMenu") {
    for (Object* o : world_.findWithComponentType("MenuManager"))
      callOperation(o, "MenuManager", pick({"KeSatu", "KeDua", "KeTiga", "KeEmpat", "KeLima", "KeEnam", "KeTujuh", "TombolPlay"}));
  } else {
    world_.requestScene("GameMenu");
  }
  nextSceneChange_ = world_.clock().time + uniform(4, 20);
}

void Soak::play(SoakResult& result) {
  // Runs before the frame, so a touch with framesLeft 1 is down for exactly one game frame and one
  // with 90 for 1.5 s. Lifting comes first, which lets a new tap start in the same frame.
  if (touch_ && --touch_->framesLeft <= 0) {
    game_.input->touchUp(kTouchId, touch_->at);
    touch_.reset();
  }
  // One touch at a time; while none is down, 0.05 per frame tries about three taps a second.
  if (!touch_ && chance(0.05)) tap(result);
  if (chance(0.05)) steer();
  if (chance(0.005)) changeCamera();
  if (chance(0.01)) pickPicture(result);
  // Drawn about once in 500 frames. A headless capture() has to return false; failure_ is reported
  // by check() after this frame.
  if (chance(0.002) && game_.renderer && game_.renderer->capture(settings_.dataFolder / "shot.png") && !game_.drawsPictures)
    failure_ = "a headless renderer said it saved a screenshot";
  if (world_.clock().time >= nextSceneChange_) changeScene();
}

std::string Soak::check(SoakResult& result) {
  int adManagers = 0;
  for (Object* o : world_.allObjects()) {
    if (o->isDestroyed()) continue;
    if (!o->localPosition().isFinite() || !o->localScale().isFinite() || !o->localRotation().isFinite() || !o->position().isFinite())
      return "a transform is not finite: " + world_.pathOf(o);
    if (o->getComponent("AdManager1")) ++adManagers;
  }
  // None is as much a failure as two.
  if (adManagers != 1) return std::to_string(adManagers) + " objects carry AdManager1";
  const size_t objects = world_.objectCount();
  result.mostObjects = std::max(result.mostObjects, objects);
  if (objects > settings_.maxObjects) return std::to_string(objects) + " objects, more than " + std::to_string(settings_.maxObjects);
  // lastScene_ matches no scene at first, so the start scene is counted as a change too.
  if (world_.sceneName() != lastScene_) {
    lastScene_ = world_.sceneName();
    framesInScene_ = 0;
    ++result.sceneChanges;
  }
  // True once per visit, on the tenth check after the scene's name changed.
  if (++framesInScene_ == 10 && lastScene_ == "GameMenu") {  // settled: the second manager is gone
    if (!firstMenuObjects_) firstMenuObjects_ = objects;
    // Finds objects that pile up over scene changes: if the first menu held 300, a later one may
    // hold 320 but not 321.
    if (objects > *firstMenuObjects_ + kMenuSlack)
      return "the menu holds " + std::to_string(objects) + " objects, the first one " + std::to_string(*firstMenuObjects_);
  }
  return failure_;
}

std::string Soak::run(SoakResult& result) {
  // Set before the start scene loads, so that writes made during loading are recorded too.
  game_.prefs->setWriteListener([this](const PreferenceEntry& e, bool saved) {
    written_[e.key] = e;
    if (!saved) failure_ = "the store did not save " + e.key;
  });
  if (!world_.loadScene(game_.startScene)) return "the start scene did not load";
  nextSceneChange_ = uniform(3, 12);
  // A part of a frame is dropped: 1.01 s is 60.6 frames and runs 60.
  const auto frames = static_cast<uint64_t>(settings_.gameSeconds / kFrameSeconds);
  // The result itself does the counting, so after a failure it holds the number of frames that
  // passed.
  for (result.frames = 0; result.frames < frames; ++result.frames) {
    play(result);
    runGameFrame(game_, kFrameSeconds);
    drainThreadLog();
    if (std::string failure = check(result); !failure.empty())
      return "frame " + std::to_string(world_.clock().frame) + " in \"" + world_.sceneName() + "\": " + failure;
  }
  game_.prefs->setWriteListener({});
  return {};
}

bool sameEntry(const PreferenceEntry& a, const PreferenceEntry& b) {
  return a.key == b.key && a.kind == b.kind && a.intValue == b.intValue && a.stringValue == b.stringValue;
}

}  // namespace

SoakResult runSoak(const SoakSettings& settings) {
  SoakResult result;
  // Deletes everything in the folder. Values left from an earlier run would otherwise turn up in
  // the final comparison.
  std::filesystem::remove_all(settings.dataFolder);
  Options options;
  options.headless = true;
  options.scene = "GameMenu";
  options.dataDir = settings.dataFolder.string();
  options.picturesDir = settings.picturesFolder.string();
  options.seed = settings.seed;
  std::string error;
  std::optional<GameSession> game = createSession(options, false, error);
  if (!game) {
    result.failure = error;
    return result;
  }
  std::map<std::string, PreferenceEntry> written;
  {
    Soak soak(settings, *game);
    result.failure = soak.run(result);
    written = soak.written();
  }
  // Counts distinct keys: three writes to one key add one.
  result.storeWrites = static_cast<int>(written.size());
  game.reset();  // closes the store
  // A failed run keeps its own message and skips the store comparison.
  if (!result.failure.empty()) return result;

  // A new store object on the same file, so the values come from disk and not from the session's
  // memory.
  StoredPreferences again(settings.dataFolder / "prefs.sqlite3");
  const std::vector<PreferenceEntry> found = again.entries();
  std::vector<PreferenceEntry> expected;
  for (const auto& [key, e] : written) expected.push_back(e);
  // Entries are compared by position, so entries() has to return them in the map's key order. The
  // sizes are checked first because std::equal with three iterators would run past a shorter
  // `expected`.
  if (found.size() != expected.size() || !std::equal(found.begin(), found.end(), expected.begin(), sameEntry))
    result.failure = "the store holds " + std::to_string(found.size()) + " values, the game wrote " +
                     std::to_string(expected.size()) + " keys (or other values)";
  return result;
}

}  // namespace ravo::soak
