// World: the objects of the running scene, the frame loop and the clocks.
//
// One frame, the same in every host (runFrame):
//   1. input            the host feeds input before calling runFrame; the input module latches
//                       it (beginFrame) before the clocks move
//   2. wake             components not yet past their first frame get onFirstFrame
//   3. physics steps    zero or more fixed steps: onPhysicsStep of every component, then the
//                       modules step the physics world and deliver trigger/collision reports
//   4. frame            onFrame of every component; sequences waiting for seconds or the next
//                       frame resume; due scheduled calls run; modules advance (animators)
//   5. after updates    onAfterUpdates of every component (cameras move here)
//   6. render           modules render (the immediate-mode pass begins); onImmediateGui of
//                       every component; modules present (the pass ends, the frame is drawn)
//   7. end of frame     end-of-frame sequences resume; destroyed objects are removed; a
//                       requested scene change happens
// World::pause() (pause.h) holds game time still while the UI, fades and input go on.
// Everything runs on one thread. Destroy, re-parent and scene changes are safe at any time:
// removal waits for step 7, and a component made during a frame starts in the next one.
//
// Within each step the engine's modules run in the one order of module_order.h.
//
// Sections: settings and clocks, objects, look-ups, scenes, frame phases, digest.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/content.h"
#include "platform/core/module_order.h"
#include "platform/core/object.h"
#include "platform/core/pause.h"
#include "platform/core/reflection.h"

namespace ravo {

class SceneLoad;

// ============================================================================ settings and clocks

// Tags, layer names and named settings of the project (content/project.json).
struct ProjectSettings {
  std::vector<std::string> tags = {"Untagged"};  // "Untagged" is always first
  std::vector<std::string> layers = std::vector<std::string>(32);  // index -> name, "" = unnamed
  // Values the game leaves to configuration: outside addresses, advertising identifiers.
  std::map<std::string, std::string, std::less<>> settings;
  int layerIndex(std::string_view name) const;  // -1 when unknown
  bool hasTag(std::string_view tag) const;
  std::string setting(std::string_view name) const;  // "" when not set
};

// Wall time of the last frame's phases, seconds, for benchmarks and the `engine` command.
struct FrameProfile {
  double wake = 0;          // step 2
  double physics = 0;       // step 3: components' physics-step handlers and the physics steps
  double components = 0;    // step 4: per-frame handlers, sequences, scheduled calls
  double animators = 0;     // step 4: modules' advance (animators)
  double afterUpdates = 0;  // step 5 (cameras)
  double render = 0;        // step 6: UI, the immediate-mode pass, render lists or drawing
  double endOfFrame = 0;    // step 7
  double total() const { return wake + physics + components + animators + afterUpdates + render + endOfFrame; }
};

struct FrameClock {
  double time = 0;               // game time, seconds (scaled by timeScale)
  double unscaledTime = 0;       // seconds since start, unscaled
  float deltaTime = 0;           // this frame's game time step (the fixed step inside physics)
  float unscaledDeltaTime = 0;   // this frame's real step
  float uiDeltaTime = 0;         // this frame's real step capped at maxDeltaTime: UI animations
                                 // (fades) step by it and go on while the game is paused
  float timeScale = 1;           // 0 pauses game time
  float fixedStep = 0.02f;       // seconds per physics step
  float maxDeltaTime = 1.0f / 3; // frame steps are capped here so physics never spirals
  float physicsAlpha = 0;        // 0..1: where the frame lies between the last two physics steps
  uint64_t frame = 0;            // the frame running now, or the last one run (1 is the first)
  int targetFrameRate = -1;      // frames per second the desktop host paces to; -1 = as fast as vsync
  int vsyncCount = 1;            // 0 = off, 1 = every refresh
  int qualityLevel = 2;          // 0..3, the renderer's quality table
  bool inPhysicsStep = false;
  double physicsTime = 0;        // game time already simulated by physics steps
};

struct Screen {
  int width = 1280;   // pixels
  int height = 720;   // pixels
  float dpi = 160;    // dots per inch
};

// ============================================================================ world

class World {
 public:
  World(ProjectSettings project, Content content);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const ProjectSettings& project() const { return project_; }
  Content& content() { return content_; }
  FrameClock& clock() { return clock_; }
  const FrameClock& clock() const { return clock_; }
  const FrameProfile& lastFrameProfile() const { return profile_; }
  GamePause& pause() { return pause_; }             // holding the game still (pause.h)
  const GamePause& pause() const { return pause_; }
  Screen& screen() { return screen_; }
  std::mt19937& random() { return random_; }        // seeded by the host (--seed)
  float randomRange(float min, float max);          // min..max inclusive
  int randomRange(int min, int maxExclusive);       // min..max-1

  // Puts a module into its slot of the module order (not owned; removed before it goes).
  // A second module for a filled slot is a fault: std::logic_error.
  void addModule(EngineModule* module);
  void removeModule(EngineModule* module);          // nothing when it is not in
  const std::vector<EngineModule*>& modules() const { return modules_; }  // in the order they run

  // Services the host provides to components (the stored preferences, the picture picker...),
  // looked up by type. Not owned; null when the host has none.
  template <class T>
  void provide(T* service) { services_[typeid(T)] = service; }
  template <class T>
  T* service() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // ---------------------------------------------------------------- objects
  Object* createObject(std::string name, Object* parent = nullptr);  // active, at the origin
  // Copies a template (content/templates/NAME.json) at a world position and rotation. Its
  // components wake at once. Null (logged) if the template is missing or broken.
  Object* instantiate(const TemplateRef& source, const Vec3& position, const Quat& rotation,
                      Object* parent = nullptr);
  // Copies an object and its children; references inside the copy point into the copy.
  Object* instantiate(const Object& original, const Vec3& position, const Quat& rotation,
                      Object* parent = nullptr);
  void destroy(Object* object, double delaySeconds = 0);  // removed at the end of the frame
  void destroy(Component* component);
  void markSurvivesSceneChange(Object* object);     // moves it to the top level
  bool survivesSceneChange(const Object* object) const;

  // ---------------------------------------------------------------- look-ups
  Object* findWithTag(std::string_view tag) const;  // first active object with the tag
  std::vector<Object*> findAllWithTag(std::string_view tag) const;
  template <class T>
  T* findFirst() const;                             // first active-and-enabled component of type T
  template <class T>
  std::vector<T*> findAll() const;                  // active-and-enabled, in creation order
  // The same into a list the caller keeps: a per-frame look-up then allocates nothing.
  template <class T>
  void findAll(std::vector<T*>& into) const;
  std::vector<Object*> findWithComponentType(std::string_view typeName) const;  // active only
  std::vector<Object*> roots() const;               // top-level objects, in order
  const std::vector<Object*>& allObjects() const { return objects_; }
  // Path lookup from the top of the world: "/Root/Child#1/Leaf".
  Object* findByPath(std::string_view path, std::string* error = nullptr) const;
  std::string pathOf(const Object* object) const;   // unique path, with #n where names repeat
  size_t objectCount() const { return objects_.size(); }

  // ---------------------------------------------------------------- scenes
  const std::string& sceneName() const { return sceneName_; }
  // Loads content/scenes/NAME.json now, replacing the scene (surviving objects stay). Refused
  // with a logged error, leaving the world as it was, when the file is missing or broken.
  bool loadScene(std::string_view name);
  // Loads at the end of this frame (safe from handlers). Returns false if NAME doesn't exist.
  bool requestScene(std::string_view name);
  // Loads over several frames; progress 0..1 grows as objects are built; the switch happens
  // at the end of the frame in which building finishes.
  std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
  bool loadingScene() const { return static_cast<bool>(asyncLoad_); }

  // ---------------------------------------------------------------- frame phases
  void runFrame(double deltaSeconds);  // the whole frame order: modules' step 1, then steps 2 to 7
  void wakeComponents();
  void runPhysicsSteps();
  void runFrameHandlers();
  void advanceModules();
  void runAfterUpdates();
  void render();
  void endFrame();
  // Physics modules call these to report to a component (the hooks are protected).
  enum class Report { TriggerEntered, TriggerStayed, TriggerLeft, CollisionEntered, CollisionStayed, CollisionLeft };
  static void deliver(Component& to, Report kind, const CollisionReport& report);
  // False once `to` was found to leave this report to the base (or is switched off or gone):
  // callers may skip building the report for it.
  static bool listens(const Component& to, Report kind);
  // Components switched on so far (onEnabled run): while it stands, none that did not listen
  // to a report has begun to (a report left to the base stays left), so a caller may keep who
  // listens.
  uint64_t componentsSwitchedOn() const { return componentsSwitchedOn_; }
  // Watched objects (Object::watchPlacement) moved or given another layer since the last take,
  // each once, in the order they first moved. While moves are not watched (a module writing
  // back the placements it mirrors), nothing new is listed.
  std::vector<Object*> takeMovedObjects();
  void setMovesWatched(bool watched) { movesWatched_ = watched; }

  // ---------------------------------------------------------------- digest
  // FNV-1a over every object's placement and each module's simulation state: same script,
  // seed and frame time give the same value on every run.
  uint64_t digest() const;

  // Internal to the engine core (objects and components call these).
  void objectActivationChanged(Object& object, bool nowActive);
  void componentAdded(Component& component);
  void tagChanged(Object& object, const std::string& oldTag);
  void componentEnabledChanged(Component& component);
  void idleChanged(Component& component);  // it went idle in a pass or was woken
  SequenceId startSequence(Component& owner, Sequence sequence);
  void stopSequences(const Component& owner, SequenceId only = {});
  void schedule(Component& owner, std::string_view operation, double delay, double interval);
  void cancelScheduled(const Component& owner, std::string_view operation);
  bool isScheduled(const Component& owner, std::string_view operation) const;
  void adopt(std::vector<std::unique_ptr<Object>> staged, bool wake);  // takes built objects in
  uint32_t nextObjectId() { return ++lastObjectId_; }
  void setSceneName(std::string name) { sceneName_ = std::move(name); }
  void unloadScene();  // removes everything that doesn't survive scene changes, now

 private:
  struct SequenceSlot;
  struct ScheduledCall;
  struct DelayedDestroy {
    Ref<Object> object;
    double at;
  };

  void wake(Component& c);
  void sleep(Component& c);
  void resumeSequences(bool endOfFrame);
  void resume(size_t slotIndex);
  void runScheduledCalls();
  void removeDestroyed();
  void stepAsyncLoad();
  template <class F>
  void forEachLive(uint8_t handler, F&& call);  // started, enabled, active components, in
                                                // creation order, but those leaving `handler` to the base
  void takeIn(Component& c);   // a new component of the world
  void listActive(Component& c);  // its object became active in the hierarchy: onto its passes
  void compactActive();        // drops entries whose object is inactive (not during a pass)
  static size_t insertInOrder(std::vector<Component*>& list, Component& c);  // where it went

  ProjectSettings project_;
  Content content_;
  FrameClock clock_;
  GamePause pause_{clock_};
  Screen screen_;
  std::mt19937 random_{0};
  std::array<EngineModule*, kModuleSlotNames.size()> slots_{};  // by slot, null where empty
  std::vector<EngineModule*> modules_;          // the filled slots, in order: what phases walk
  std::map<std::type_index, void*> services_;

  std::vector<std::unique_ptr<Object>> owned_;  // every object in the world
  std::vector<Object*> objects_;                // the same, creation order
  std::vector<Component*> components_;          // every component, creation order
  // Components by type for findAll/findFirst, in creation order. A look-up casts only the
  // components made since the type's last look-up, and removal drops the destroyed: a frame's
  // look-ups cost no casts over the whole world, however many objects come and go.
  template <class T>
  const std::vector<Component*>& componentsOfType() const;
  template <class T>
  static T* asType(Component* c);
  // What findFirst and findAll find: active and enabled, not destroyed (read inline: a frame's
  // look-ups test every component of their type).
  static bool isFound(const Component* c);
  struct TypeIndexEntry {
    uint64_t scannedOrder = 0;  // components up to this creation order have been looked at
    std::vector<Component*> components;
  };
  mutable std::unordered_map<std::type_index, TypeIndexEntry> typeIndex_;
  // What each per-frame pass walks (physics step, frame, after updates, immediate-mode GUI): the
  // components on active objects whose type may handle it, in creation order, so switched-off
  // parts of the world (streamed-out tiles) and still pieces cost nothing per frame. A component
  // leaves a pass's list once its object goes inactive, its handler is found to be the base one,
  // or it goes idle, at the next compaction.
  static constexpr size_t kPassCount = 4;
  std::array<std::vector<Component*>, kPassCount> passLists_;
  size_t staleActive_ = 0;      // entries that went inactive, left a pass or went idle since the last compaction
  std::vector<Component*>* passList_ = nullptr;  // the list a pass is walking
  size_t passIndex_ = 0;        // forEachLive's place in it, kept right across insertions
  friend class Object;          // objects list themselves as moved
  std::vector<Object*> moved_;  // see takeMovedObjects
  bool movesWatched_ = true;
  uint64_t lastComponentOrder_ = 0;
  uint64_t componentsSwitchedOn_ = 0;  // see componentsSwitchedOn
  std::vector<Component*> toStart_;             // awaiting onFirstFrame
  std::vector<Object*> survivors_;
  // Objects by tag, for the look-ups components make every frame ("Player"); untagged objects
  // are not indexed.
  std::map<std::string, std::vector<Object*>, std::less<>> byTag_;
  std::vector<DelayedDestroy> delayedDestroys_;
  // Destroyed since the last removal, among those the world has taken in.
  std::vector<Component*> doomedComponents_;
  std::vector<Object*> doomedObjects_;
  uint32_t lastObjectId_ = 0;
  uint64_t lastWorldOrder_ = 0;  // objects taken in so far (Object::worldOrder)

  std::vector<SequenceSlot> sequences_;
  uint64_t lastSequenceId_ = 0;
  uint64_t resumePass_ = 0;
  bool inFrame_ = false;  // inside runFrame: scene loads wait for the end of the frame
  FrameProfile profile_;
  std::vector<ScheduledCall> scheduled_;

  std::string sceneName_;
  std::string requestedScene_;
  std::shared_ptr<SceneLoad> asyncLoad_;
};

template <class T>
const std::vector<Component*>& World::componentsOfType() const {
  TypeIndexEntry& entry = typeIndex_[std::type_index(typeid(T))];
  if (!components_.empty() && components_.back()->order_ > entry.scannedOrder) {
    // components_ is in creation order: the new ones are its tail.
    auto c = std::upper_bound(components_.begin(), components_.end(), entry.scannedOrder,
                              [](uint64_t order, const Component* k) { return order < k->order_; });
    for (; c != components_.end(); ++c)
      if (dynamic_cast<T*>(*c)) entry.components.push_back(*c);
    entry.scannedOrder = components_.back()->order_;
  }
  return entry.components;
}

template <class T>
T* World::asType(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
  else return dynamic_cast<T*>(c);
}

inline bool World::isFound(const Component* c) {
  return c->enabled_ && !c->destroyed_ && c->object_ && c->object_->activeInHierarchy_;
}

template <class T>
T* World::findFirst() const {
  for (Component* c : componentsOfType<T>())
    if (isFound(c)) return asType<T>(c);
  return nullptr;
}

template <class T>
std::vector<T*> World::findAll() const {
  std::vector<T*> out;
  findAll(out);
  return out;
}

template <class T>
void World::findAll(std::vector<T*>& into) const {
  into.clear();
  for (Component* c : componentsOfType<T>())
    if (isFound(c)) into.push_back(asType<T>(c));
}

}  // namespace ravo
