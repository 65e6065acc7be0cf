/*
 * Owns the live objects and runs the frame over them, from the modules' input and the clocks
 * through physics and frame handlers to drawing and clean-up. Objects enter through adopt, which
 * numbers them and files them in the look-up and pass lists, and leave in removeDestroyed, so a
 * pointer stays usable for a while after destroy. Handlers may create, destroy or switch objects
 * while a list is being walked, which is why removal, list compaction and scene changes wait for
 * set points. Scene loads and copies are built aside by SceneBuilder and adopted only when
 * complete.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/scene_file.h"
#include "platform/core/scene_load.h"

namespace ravo {

// Objects built per frame by an asynchronous scene load: enough to load a city in well under a
// second at 60 fps, few enough that one frame's batch costs a few milliseconds.
constexpr size_t kAsyncObjectsPerFrame = 400;
// A due repeating call runs at most this many times in one frame (a long frame catches up
// only so far).
constexpr int kMaxCatchUpCalls = 10;

// One running sequence. The slot owns the coroutine; a null handle marks a dead slot, which is
// erased at the end of the next resumeSequences.
struct World::SequenceSlot {
  uint64_t id = 0;
  Component* owner = nullptr;
  // Tested before owner is followed: once the token has expired, that pointer no longer leads to a
  // component.
  std::weak_ptr<const bool> ownerLife;
  Sequence::Handle handle;
  SequenceWait wait = SequenceWait::None;
  double resumeAt = 0;       // game time for Seconds, real time (unscaled) for RealSeconds
  uint64_t askedFrame = 0;   // frame in which the wait began
  // resumeSequences numbers its passes. An endOfFrame wait begun in frame pass 7 is due in end
  // pass 8; one begun during pass 8 is due in pass 10.
  uint64_t askedPass = 0;    // resume pass in which the wait began
  // Set while the coroutine is executing. Destroying it then would take its frame away under
  // running code, so stopSequences just marks it cancelled.
  bool running = false;
  bool cancelled = false;
};

// Dead entries stay in place until runScheduledCalls ends, so its indexes hold while calls run.
struct World::ScheduledCall {
  Component* owner = nullptr;
  std::weak_ptr<const bool> ownerLife;
  std::string operation;
  const OperationInfo* call = nullptr;
  double next = 0;      // game time of the next call
  double interval = 0;  // seconds; <= 0 for a single call
  bool dead = false;
};

// ============================================================================ settings

int ProjectSettings::layerIndex(std::string_view name) const {
  // Unnamed layers are skipped, so an empty name gives -1 and does not match the first free slot.
  for (size_t i = 0; i < layers.size(); ++i)
    if (!layers[i].empty() && layers[i] == name) return static_cast<int>(i);
  return -1;
}

// An unknown name and a setting with empty text look the same to the caller.
std::string ProjectSettings::setting(std::string_view name) const {
  auto it = settings.find(name);
  return it == settings.end() ? std::string() : it->second;
}

bool ProjectSettings::hasTag(std::string_view tag) const {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

World::World(ProjectSettings project, Content content)
    : project_(std::move(project)), content_(std::move(content)) {
  // SceneBuilder refuses tags the project does not list, so without this entry copying an
  // "Untagged" object could fail.
  if (!project_.hasTag("Untagged")) project_.tags.insert(project_.tags.begin(), "Untagged");
  // Layers are numbered 0..31, so the list always has 32 entries; the ones added here are empty.
  project_.layers.resize(32);
}

World::~World() {
  // Everything, survivors included, gets its disabled and destroyed handlers.
  survivors_.clear();
  // Done in the destructor's body, while the world's members still exist for the handlers to use.
  unloadScene();
}

// With a generator that gives 0..4294967295, unit runs from 0 to 1, both ends included. From 2 to
// 6, a unit of 0.5 gives 2 + 4 * 0.5 = 4. Worked in double, since float would round the draw
// itself.
float World::randomRange(float min, float max) {
  const double unit = static_cast<double>(random_()) / 4294967295.0;
  return static_cast<float>(static_cast<double>(min) + static_cast<double>(max - min) * unit);
}

// An empty or reversed range gives min without a draw, so the random sequence does not advance.
// The range 3 to 6 is 3 wide, so a draw of 10 gives 3 + 10 % 3 = 4.
int World::randomRange(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  return min + static_cast<int>(random_() % static_cast<uint32_t>(maxExclusive - min));
}

// Adding the same module again does nothing, while a second module for a slot throws. modules_ is
// rebuilt from the slot array, so modules run in slot order whatever order they came in. The world
// does not delete them; remove one before it goes away.
void World::addModule(EngineModule* module) {
  EngineModule*& slot = slots_[static_cast<size_t>(module->slot())];
  if (slot == module) return;
  if (slot) throw std::logic_error("the " + std::string(moduleSlotName(module->slot())) + " slot already has a module");
  slot = module;
  modules_.clear();
  for (EngineModule* m : slots_)
    if (m) modules_.push_back(m);
}

void World::removeModule(EngineModule* module) {
  for (EngineModule*& m : slots_)
    if (m == module) m = nullptr;
  std::erase(modules_, module);
}

// ============================================================================ objects

Object* World::createObject(std::string name, Object* parent) {
  std::vector<std::unique_ptr<Object>> one;
  one.push_back(std::make_unique<Object>(*this, std::move(name)));
  Object* o = one.back().get();
  // Linked before adopt, which reads the parent's active state to settle this object's own.
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  }
  adopt(std::move(one), true);
  return o;
}

namespace {

// Spells references for a copy: objects inside the copied tree by their path from its root,
// everything else by id, so the copy's references to the outside stay as they were.
class CopySaveContext final : public SaveContext {
 public:
  CopySaveContext(const Object& root) : root_(root) {}
  // Walks up from the target and then reverses the segments. "#n" is added only when siblings
  // share the name, in the form splitSegment reads: the second of two wheels becomes
  // "/Car/Wheel#1". The count covers the same children list that saveObjectTree writes, so the
  // index fits the copy.
  std::string pathOf(const Object* target) override {
    if (target == &root_) return "/" + root_.name();
    if (!target->isChildOf(root_)) return "@" + std::to_string(target->id());
    std::vector<std::string> segments;
    for (const Object* o = target; o != &root_; o = o->parent()) {
      std::string segment = o->name();
      const auto& siblings = o->parent()->children();
      const auto same = std::count_if(siblings.begin(), siblings.end(), [&](Object* s) { return s->name() == o->name(); });
      if (same > 1) {
        int index = 0;
        for (Object* s : siblings) {
          if (s == o) break;
          if (s->name() == o->name()) ++index;
        }
        segment += "#" + std::to_string(index);
      }
      segments.push_back(segment);
    }
    std::string path = "/" + root_.name();
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) path += "/" + *it;
    return path;
  }

 private:
  const Object& root_;
};

// Writes the shape SceneBuilder reads for a plain object. The rotation goes out as Euler angles
// because that is what the loader expects.
Json saveObjectTree(const Object& o, SaveContext& ctx) {
  Json node = {{"name", o.name()}, {"tag", o.tag()}, {"layer", o.layer()}, {"active", o.activeSelf()}};
  const Vec3 p = o.localPosition(), e = o.localEulerAngles(), s = o.localScale();
  node["transform"] = {{"position", {p.x, p.y, p.z}}, {"rotation", {e.x, e.y, e.z}}, {"scale", {s.x, s.y, s.z}}};
  Json components = Json::array();
  for (const auto& c : o.components()) {
    Json cj = c->type().saveFields(c.get(), ctx);
    cj["type"] = c->type().name;
    cj["enabled"] = c->enabled();
    components.push_back(std::move(cj));
  }
  node["components"] = std::move(components);
  Json children = Json::array();
  for (const Object* child : o.children()) children.push_back(saveObjectTree(*child, ctx));
  node["children"] = std::move(children);
  return node;
}

// Builds an object tree for a copy and hands it to the world: "@id" paths name live objects.
class CopyBuilder {
 public:
  // Runs all builder stages in one go. The root gets its parent and placement before adopt, so the
  // created and enabled handlers already see it where it belongs.
  static Object* build(World& world, SceneBuilder& builder, Object* parent, const Vec3& position, const Quat& rotation) {
    builder.buildSome(SIZE_MAX);
    builder.link();
    std::vector<std::unique_ptr<Object>> objects = builder.take();
    if (objects.empty()) return nullptr;
    Object* root = objects.front().get();
    root->setParent(parent, false);
    root->setPositionAndRotation(position, rotation);
    world.adopt(std::move(objects), true);
    return root;
  }
};

}  // namespace

// A build or link error is logged and gives null; the half-built objects go with the builder and
// were never adopted.
Object* World::instantiate(const TemplateRef& source, const Vec3& position, const Quat& rotation, Object* parent) {
  try {
    SceneBuilder builder(*this, content_);
    builder.addTemplate(source.name);
    return CopyBuilder::build(*this, builder, parent, position, rotation);
  } catch (const std::exception& e) {
    logError(std::string("cannot copy template \"") + source.name + "\": " + e.what());
    return nullptr;
  }
}

// Copies by saving the tree as JSON and loading it like a file. References inside the tree are
// saved as paths and so lead to the copy's own objects; those leading outside are saved as "@id"
// and looked up among the live objects.
Object* World::instantiate(const Object& original, const Vec3& position, const Quat& rotation, Object* parent) {
  try {
    CopySaveContext save(original);
    const Json tree = saveObjectTree(original, save);
    SceneBuilder builder(*this, content_);
    builder.setOutsideResolver([this](uint32_t id) -> Object* {
      for (Object* o : objects_)
        if (o->id() == id) return o;
      return nullptr;
    });
    builder.addObjectTree(tree, "copy of " + original.name());
    Object* copy = CopyBuilder::build(*this, builder, parent, position, rotation);
    // Renamed last, because the saved "/Name/..." paths must match the root's name while the copy
    // is linked.
    if (copy) copy->setName(original.name() + "(Clone)");
    return copy;
  } catch (const std::exception& e) {
    logError("cannot copy \"" + original.name() + "\": " + e.what());
    return nullptr;
  }
}

// Marks the object and its whole tree and queues them; handlers and freeing are left to
// removeDestroyed. The mark is set before going down, so whatever is reached twice is queued once.
// With a delay nothing is marked yet, and the time counts in game seconds.
void World::destroy(Object* object, double delaySeconds) {
  if (!object || object->destroyed_) return;
  if (delaySeconds > 0) {
    delayedDestroys_.push_back({object, clock_.time + delaySeconds});
    return;
  }
  object->destroyed_ = true;
  // A staged object is not queued here; adopt queues it on arrival.
  if (object->inWorld_) doomedObjects_.push_back(object);
  for (const auto& c : object->components_) destroy(c.get());
  for (Object* child : object->children_) destroy(child);
}

void World::destroy(Component* component) {
  if (!component || component->destroyed_) return;
  component->destroyed_ = true;
  // order_ is 0 until takeIn numbers the component, which also queues one destroyed before that.
  if (component->order_ != 0) doomedComponents_.push_back(component);
}

void World::markSurvivesSceneChange(Object* object) {
  if (!object || survivesSceneChange(object)) return;
  // unloadScene asks only roots whether they survive, so a child must become a root or it would go
  // down with its parent.
  if (object->parent()) object->setParent(nullptr, true);
  survivors_.push_back(object);
}

bool World::survivesSceneChange(const Object* object) const {
  return std::find(survivors_.begin(), survivors_.end(), object) != survivors_.end();
}

// ============================================================================ look-ups

Object* World::findWithTag(std::string_view tag) const {
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return nullptr;
  for (Object* o : it->second)
    if (o->activeInHierarchy_ && !o->destroyed_) return o;
  return nullptr;
}

std::vector<Object*> World::findAllWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  if (auto it = byTag_.find(tag); it != byTag_.end())
    for (Object* o : it->second)
      if (o->activeInHierarchy_ && !o->destroyed_) out.push_back(o);
  return out;
}

// Call it once tag_ holds the new tag. "Untagged" is not filed, so looking it up finds nothing.
void World::tagChanged(Object& object, const std::string& oldTag) {
  if (auto it = byTag_.find(oldTag); it != byTag_.end()) std::erase(it->second, &object);
  if (object.tag_ != "Untagged") byTag_[object.tag_].push_back(&object);
}

std::vector<Object*> World::findWithComponentType(std::string_view typeName) const {
  std::vector<Object*> out;
  for (Object* o : objects_)
    if (o->activeInHierarchy_ && !o->destroyed_ && o->getComponent(typeName)) out.push_back(o);
  return out;
}

std::vector<Object*> World::roots() const {
  std::vector<Object*> out;
  for (Object* o : objects_)
    if (!o->parent_ && !o->destroyed_) out.push_back(o);
  return out;
}

// The leading slash may be left out: "Car/Wheel" is looked up as "/Car/Wheel". A given error
// string is written in either case and is empty on success.
Object* World::findByPath(std::string_view path, std::string* error) const {
  std::string message;
  Object* o = resolveObjectPath(roots(), path.starts_with('/') ? path : "/" + std::string(path), nullptr, message);
  if (error) *error = message;
  return o;
}

// Counts live siblings of the same name, as pickSibling does, so that findByPath leads back to the
// object: the second of two roots named "Tree" is "/Tree#1". Null gives an empty path.
std::string World::pathOf(const Object* object) const {
  std::vector<std::string> segments;
  for (const Object* o = object; o; o = o->parent_) {
    const std::vector<Object*> siblings = o->parent_ ? o->parent_->children_ : roots();
    int index = 0, same = 0;
    for (Object* s : siblings) {
      if (s->name_ != o->name_ || s->destroyed_) continue;
      if (s == o) index = same;
      ++same;
    }
    segments.push_back(same > 1 ? o->name_ + "#" + std::to_string(index) : o->name_);
  }
  std::string path;
  for (auto it = segments.rbegin(); it != segments.rend(); ++it) path += "/" + *it;
  return path;
}

// ============================================================================ life cycle

void World::adopt(std::vector<std::unique_ptr<Object>> staged, bool wakeNow) {
  // Goes over the batch in passes: take ownership and number everything, settle activation, then
  // wake. Handlers run only in the last pass, so they find the whole batch listed and its active
  // states settled. Without wakeNow no handler is called.
  std::vector<Object*> batch;
  for (auto& o : staged) {
    o->inWorld_ = true;
    o->worldOrder_ = ++lastWorldOrder_;
    if (o->destroyed_) doomedObjects_.push_back(o.get());
    batch.push_back(o.get());
    objects_.push_back(o.get());
    if (o->tag_ != "Untagged") byTag_[o->tag_].push_back(o.get());
    for (const auto& c : o->components_) takeIn(*c);
    owned_.push_back(std::move(o));
  }
  // Parents come before their children in a batch, so one pass settles activation.
  for (Object* o : batch) {
    o->activeInHierarchy_ = o->activeIfParentIs() && (!o->parent_ || o->parent_->activeInHierarchy_);
    if (o->activeInHierarchy_)
      for (const auto& c : o->components_) listActive(*c);
  }
  if (!wakeNow) return;
  for (Object* o : batch) {
    // By index and against the current size, because a handler may add components to this object.
    // componentAdded has already woken those, and wake's flags keep their handlers from running
    // twice.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (o->activeInHierarchy_ && !c.destroyed_) wake(c);
    }
  }
}

// Does for one component what adopt does for a batch. On an inactive object no handler is called
// until the object is switched on.
void World::componentAdded(Component& c) {
  takeIn(c);
  if (c.object().activeInHierarchy_) {
    listActive(c);
    wake(c);
  }
}

// Order numbers only grow and start at 1, so 0 can mean "not in the world yet". The pass lists are
// sorted by them.
void World::takeIn(Component& c) {
  c.order_ = ++lastComponentOrder_;
  components_.push_back(&c);
  if (c.destroyed_) doomedComponents_.push_back(&c);  // destroyed while still staged
}

// New components come last in the order, so putting one in is mostly a push; an object switched
// on again puts its components back in their place.
size_t World::insertInOrder(std::vector<Component*>& list, Component& c) {
  if (list.empty() || list.back()->order_ < c.order_) {
    list.push_back(&c);
    return list.size() - 1;
  }
  const auto at = std::lower_bound(list.begin(), list.end(), c.order_,
                                   [](const Component* a, uint64_t order) { return a->order_ < order; });
  // Worked out before the insertion, which may move the storage and make the iterator useless.
  const size_t index = static_cast<size_t>(at - list.begin());
  list.insert(at, &c);
  return index;
}

// Into each pass list it handles, is not idle in and is not yet in (one whose object went off
// and on again before a compaction still is). A pass under way keeps its place when a component
// goes in before it.
void World::listActive(Component& c) {
  for (size_t pass = 0; pass < kPassCount; ++pass) {
    // Pass lists are indexed by handler bit: handler value 4 is bit 2 and belongs to
    // passLists_[2], which forEachLive finds with countr_zero.
    const unsigned bit = 1u << pass;
    if ((c.inPasses_ | c.leftToBase_ | c.idle_) & bit) continue;
    c.inPasses_ |= static_cast<uint8_t>(bit);
    const size_t at = insertInOrder(passLists_[pass], c);
    // With the pass at index 5, an insertion at 3 moves the current component to 6. Without this
    // step the loop would go on to index 6 and call it a second time.
    if (passList_ == &passLists_[pass] && at <= passIndex_) ++passIndex_;
  }
}

// Gone idle: off its lists at the next compaction. Woken: back on them now if its object is
// active (an inactive one goes back when its object is switched on).
void World::idleChanged(Component& c) {
  if (c.idle_)
    ++staleActive_;
  else if (c.object().activeInHierarchy_)
    listActive(c);
}

// Not during a pass, whose index would no longer fit the list. Clearing the bit in inPasses_ is
// what lets listActive put the component back later. staleActive_ only tells that there may be
// something to drop; it is not an exact count.
void World::compactActive() {
  if (passList_ || staleActive_ == 0) return;
  staleActive_ = 0;
  for (size_t pass = 0; pass < kPassCount; ++pass) {
    std::erase_if(passLists_[pass], [bit = 1u << pass](Component* c) {
      if (c->object().activeInHierarchy_ && !c->destroyed_ && !((c->leftToBase_ | c->idle_) & bit)) return false;
      c->inPasses_ &= static_cast<uint8_t>(~bit);
      return true;
    });
  }
}

// Takes a component as far as its state allows. onCreated runs once, even for a disabled component
// on an active object; the rest is tested after it, because that handler may disable or destroy
// the component. Each flag is set before its handler, so a nested call does not repeat it.
void World::wake(Component& c) {
  if (!c.created_) {
    c.created_ = true;
    c.onCreated();
  }
  if (c.enabled_ && !c.destroyed_ && c.object().activeInHierarchy_ && !c.live_) {
    c.live_ = true;
    ++componentsSwitchedOn_;
    c.onEnabled();
    // Switched off and on again before it has started, a component is queued twice; wakeComponents
    // skips the second entry by started_.
    if (!c.started_) toStart_.push_back(&c);
  }
}

// Does nothing for a component that is not live, so each onDisabled answers an earlier onEnabled
// and callers need not check first.
void World::sleep(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  c.onDisabled();
}

// Covers this object's own components. When it goes off they stay on the pass lists, where
// forEachLive skips them because live_ is false, until compactActive drops them. Sequences end
// here, but not in componentEnabledChanged.
void World::objectActivationChanged(Object& object, bool nowActive) {
  if (nowActive)
    for (const auto& c : object.components_) listActive(*c);
  else
    staleActive_ += object.components_.size();
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (nowActive) {
      wake(c);
    } else {
      sleep(c);
      stopSequences(c);
    }
  }
}

void World::componentEnabledChanged(Component& c) {
  if (c.enabled_ && c.object().activeInHierarchy_)
    wake(c);
  else
    sleep(c);
}

// Removes at once instead of waiting for the end of the frame, so the old objects' handlers have
// run before the new scene is adopted. Delayed destroys still waiting are dropped.
void World::unloadScene() {
  for (Object* o : roots())
    if (!survivesSceneChange(o)) destroy(o);
  removeDestroyed();
  delayedDestroys_.clear();
}

void World::removeDestroyed() {
  const double now = clock_.time;
  for (auto& d : delayedDestroys_)
    if (d.object && d.at <= now) destroy(d.object.get());
  std::erase_if(delayedDestroys_, [now](const DelayedDestroy& d) { return !d.object || d.at <= now; });

  // Handlers of the removed may destroy more; they are called too before anything is taken out.
  std::vector<Component*> gone;
  // destroy calls made by handlers fill doomedComponents_ again, so the loop goes round until it
  // stays empty. Within a round, handlers run in the order the components entered the world.
  while (!doomedComponents_.empty()) {
    std::vector<Component*> round = std::exchange(doomedComponents_, {});
    std::sort(round.begin(), round.end(), [](const Component* a, const Component* b) { return a->order_ < b->order_; });
    for (Component* c : round) {
      // Disabled comes before destroyed, and sequences and scheduled calls are stopped in between,
      // so none of them outlives its owner.
      sleep(*c);
      stopSequences(*c);
      cancelScheduled(*c, {});
      c->onDestroyed();
    }
    gone.insert(gone.end(), round.begin(), round.end());
  }
  // Taken after the handlers have run, so objects they destroyed are included.
  const std::vector<Object*> goneObjects = std::exchange(doomedObjects_, {});
  if (gone.empty() && goneObjects.empty()) return;

  const auto isGone = [](const auto* item) { return item->destroyed_; };
  std::erase_if(components_, isGone);
  for (auto& [type, entry] : typeIndex_) std::erase_if(entry.components, isGone);
  for (auto& list : passLists_) std::erase_if(list, isGone);
  std::erase_if(toStart_, isGone);
  // A component removed from a living object is freed here; those of a destroyed object are freed
  // together with it.
  for (Component* c : gone)
    if (Object& o = c->object(); !o.destroyed_)
      std::erase_if(o.components_, [c](const std::unique_ptr<Component>& own) { return own.get() == c; });

  for (Object* o : goneObjects) {
    // A destroyed parent goes in this same call, so only a living one needs its list corrected.
    if (o->parent_ && !o->parent_->destroyed_) std::erase(o->parent_->children_, o);
    if (auto tagged = byTag_.find(o->tag_); tagged != byTag_.end()) std::erase(tagged->second, o);
  }
  std::erase_if(survivors_, isGone);
  std::erase_if(moved_, isGone);
  std::erase_if(objects_, isGone);
  // Last, because this frees the objects: the erasures above still read destroyed_ through bare
  // pointers.
  std::erase_if(owned_, [](const std::unique_ptr<Object>& o) { return o->destroyed_; });
}

std::vector<Object*> World::takeMovedObjects() {
  // Mark and list must agree, so both are cleared together.
  for (Object* o : moved_) o->listedAsMoved_ = false;
  return std::exchange(moved_, {});
}

// ============================================================================ scenes

bool World::loadScene(std::string_view name) {
  // Inside a frame the load is only noted, and endFrame carries it out. True then means that the
  // scene exists, not that it has loaded.
  if (inFrame_) return requestScene(name);
  try {
    auto document = content_.read(AssetKind::Scene, name);
    SceneBuilder builder(*this, content_);
    builder.addScene(*document, content_.pathOf(AssetKind::Scene, name).string());
    builder.buildSome(SIZE_MAX);
    builder.link();
    // Building and linking are done by now, so a broken file has thrown before the old scene is
    // touched.
    unloadScene();
    sceneName_ = name;
    adopt(builder.take(), true);
    return true;
  } catch (const std::exception& e) {
    logError("cannot load scene \"" + std::string(name) + "\": " + e.what());
    return false;
  }
}

bool World::requestScene(std::string_view name) {
  if (!content_.exists(AssetKind::Scene, name)) {
    logError("cannot load scene \"" + std::string(name) + "\": no such scene");
    return false;
  }
  // A later request in the same frame replaces an earlier one.
  requestedScene_ = name;
  return true;
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(std::string_view name) {
  auto load = std::make_shared<SceneLoad>();
  load->sceneName_ = name;
  if (!content_.exists(AssetKind::Scene, name)) {
    logError("cannot load scene \"" + std::string(name) + "\": no such scene");
    load->done_ = load->failed_ = true;
    return load;
  }
  // A new load takes the place of one still under way, which then gets no further steps.
  asyncLoad_ = load;
  return load;
}

void World::stepAsyncLoad() {
  SceneLoad& load = *asyncLoad_;
  try {
    if (!load.builder_) {  // first stage: read and check the file
      load.document_ = content_.read(AssetKind::Scene, load.sceneName_);
      load.builder_ = std::make_unique<SceneBuilder>(*this, content_);
      load.builder_->addScene(*load.document_, content_.pathOf(AssetKind::Scene, load.sceneName_).string());
      load.progress_ = 0.05f;
      return;
    }
    const bool finished = load.builder_->buildSome(kAsyncObjectsPerFrame);
    // An empty scene has queued() at 0, so the divisor is kept at 1 or more.
    const float fraction = static_cast<float>(load.builder_->built()) /
                           static_cast<float>(std::max<size_t>(1, load.builder_->queued()));
    // Building fills 0.05 to 0.95: 200 built of 400 known gives 0.05 + 0.9 * 0.5 = 0.5. The outer
    // max keeps the value from falling when an opened template adds children and raises queued().
    load.progress_ = std::max(load.progress_, std::min(0.05f + 0.9f * fraction, 0.95f));
    if (!finished) return;
    load.builder_->link();
    unloadScene();
    sceneName_ = load.sceneName_;
    adopt(load.builder_->take(), true);
    load.progress_ = 1.0f;
    load.done_ = true;
  } catch (const std::exception& e) {
    logError("cannot load scene \"" + load.sceneName_ + "\": " + e.what());
    load.done_ = load.failed_ = true;
  }
  // asyncLoad_ goes last: it may be the last owner of the object that load refers to.
  load.builder_.reset();
  load.document_.reset();
  asyncLoad_.reset();
}

// ============================================================================ frame phases

template <class F>
void World::forEachLive(uint8_t handler, F&& call) {
  compactActive();
  // By index: handlers may add components (appended, and not started, so skipped) or switch
  // objects on (listActive moves the index past any insertion before it).
  std::vector<Component*>& list = passLists_[static_cast<size_t>(std::countr_zero(handler))];
  // Tells listActive to correct the index on insertions and compactActive to keep its hands off
  // until the pass is over.
  passList_ = &list;
  for (passIndex_ = 0; passIndex_ < list.size(); ++passIndex_) {
    Component* c = list[passIndex_];
    // Tested at each turn, because an earlier handler in this pass may have switched off,
    // destroyed or idled a component that is still on the list.
    if (!c->live_ || !c->started_ || c->destroyed_ || ((c->leftToBase_ | c->idle_) & handler)) continue;
    call(*c);
    if (c->leftToBase_ & handler) ++staleActive_;  // the base handler: off this pass's list
  }
  passList_ = nullptr;
}

void World::runFrame(double deltaSeconds) {
  // Step 1 runs before the clocks move and outside the frame, as the host's own input did: a
  // click routed here loads a scene at once.
  for (EngineModule* m : modules_) m->beginFrame(static_cast<float>(deltaSeconds));
  // Game time sums the step in double precision, so 50 steps of 0.02 s make 1 s on the dot.
  const double step = std::min(deltaSeconds, static_cast<double>(clock_.maxDeltaTime)) * static_cast<double>(clock_.timeScale);
  // Game time is capped and scaled, unscaled time takes the whole step. A 0.5 s hitch with a cap
  // of 0.1 and a scale of 2 gives deltaTime 0.2, uiDeltaTime 0.1 and unscaledDeltaTime 0.5.
  clock_.unscaledDeltaTime = static_cast<float>(deltaSeconds);
  clock_.uiDeltaTime = static_cast<float>(std::min(deltaSeconds, static_cast<double>(clock_.maxDeltaTime)));
  clock_.deltaTime = static_cast<float>(step);
  clock_.unscaledTime += deltaSeconds;
  clock_.time += step;
  ++clock_.frame;
  inFrame_ = true;
  drainThreadLog();
  auto mark = std::chrono::steady_clock::now();
  // Each phase is timed from the end of the one before, so the figures join without gaps.
  const auto timed = [&mark](double& seconds, auto&& phase) {
    phase();
    const auto now = std::chrono::steady_clock::now();
    seconds = std::chrono::duration<double>(now - mark).count();
    mark = now;
  };
  timed(profile_.wake, [&] { wakeComponents(); });
  timed(profile_.physics, [&] { runPhysicsSteps(); });
  timed(profile_.components, [&] { runFrameHandlers(); });
  timed(profile_.animators, [&] { advanceModules(); });
  timed(profile_.afterUpdates, [&] { runAfterUpdates(); });
  timed(profile_.render, [&] { render(); });
  timed(profile_.endOfFrame, [&] { endFrame(); });
  inFrame_ = false;
}

void World::wakeComponents() {
  // Components made by onFirstFrame handlers start in the same pass.
  while (!toStart_.empty()) {
    std::vector<Component*> batch;
    batch.swap(toStart_);
    for (Component* c : batch) {
      // An earlier handler may have switched this one off. It is then left unstarted, and wake
      // queues it again when it comes back.
      if (!c->live_ || c->started_ || c->destroyed_) continue;
      c->started_ = true;
      c->onFirstFrame();
    }
  }
}

// Runs as many fixed steps as game time has room for, which may be none. With a step of 0.02,
// physicsTime 1.00 and time 1.05, two steps bring physicsTime to 1.04, and physicsAlpha becomes
// 0.01 / 0.02 = 0.5.
void World::runPhysicsSteps() {
  const float frameDelta = clock_.deltaTime;
  clock_.inPhysicsStep = true;
  // Handlers read the same deltaTime field in every phase, so it shows the fixed step during the
  // loop and is put back after it.
  clock_.deltaTime = clock_.fixedStep;
  // A small tolerance keeps a 50 Hz step from slipping a frame through rounding of the sum.
  const double step = static_cast<double>(clock_.fixedStep);
  const auto stepDue = [&] { return clock_.physicsTime + step <= clock_.time + 1e-9; };
  if (stepDue())
    for (EngineModule* m : modules_) m->beforePhysicsSteps();
  while (stepDue()) {
    forEachLive(Component::kPhysicsStepHandler, [](Component& c) { c.onPhysicsStep(); });
    for (EngineModule* m : modules_) m->physicsStep(clock_.fixedStep);
    clock_.physicsTime += step;
  }
  clock_.inPhysicsStep = false;
  clock_.deltaTime = frameDelta;
  // The tolerance can let physicsTime pass time by a hair; the clamp keeps that from giving a
  // negative value.
  clock_.physicsAlpha = static_cast<float>(std::clamp((clock_.time - clock_.physicsTime) / step, 0.0, 1.0));
  for (EngineModule* m : modules_) m->afterPhysicsSteps();
}

void World::runFrameHandlers() {
  forEachLive(Component::kFrameHandler, [](Component& c) { c.onFrame(); });
  resumeSequences(false);
  runScheduledCalls();
}

void World::advanceModules() {
  for (EngineModule* m : modules_) m->advance(clock_.deltaTime);
}

void World::runAfterUpdates() {
  forEachLive(Component::kAfterUpdatesHandler, [](Component& c) { c.onAfterUpdates(); });
}

void World::render() {
  for (EngineModule* m : modules_) m->render();
  forEachLive(Component::kImmediateGuiHandler, [](Component& c) { c.onImmediateGui(); });
  for (EngineModule* m : modules_) m->present();
}

// Waiting sequences run while their owners still exist, then the destroyed are removed, and scene
// changes come last, when no pass is under way.
void World::endFrame() {
  resumeSequences(true);
  for (EngineModule* m : modules_) m->frameEnded();
  removeDestroyed();
  if (asyncLoad_) stepAsyncLoad();
  if (!requestedScene_.empty()) {
    const std::string next = std::exchange(requestedScene_, {});
    // Cleared so that loadScene loads now instead of noting the request once more.
    inFrame_ = false;
    loadScene(next);
    inFrame_ = true;
  }
}

bool World::listens(const Component& to, Report kind) {
  // One bit per report kind; a component with that bit set counts as not listening.
  return to.live_ && !to.destroyed_ && !(to.reportsLeftToBase_ & (1u << static_cast<unsigned>(kind)));
}

void World::deliver(Component& to, Report kind, const CollisionReport& report) {
  // Tested again at delivery, since the handler of an earlier report may have switched this
  // component off.
  if (!to.live_ || to.destroyed_) return;
  switch (kind) {
    case Report::TriggerEntered: to.onTriggerEntered(report); break;
    case Report::TriggerStayed: to.onTriggerStayed(report); break;
    case Report::TriggerLeft: to.onTriggerLeft(report); break;
    case Report::CollisionEntered: to.onCollisionEntered(report); break;
    case Report::CollisionStayed: to.onCollisionStayed(report); break;
    case Report::CollisionLeft: to.onCollisionLeft(report); break;
  }
}

// ============================================================================ sequences

SequenceId World::startSequence(Component& owner, Sequence sequence) {
  // A refused start returns the id that names no sequence, and the coroutine's frame is destroyed
  // with the argument, as it was not released.
  if (!owner.object().activeInHierarchy_ || owner.destroyed_) {
    logError("cannot start a timed sequence: object \"" + owner.object().name() + "\" is inactive");
    return {};
  }
  SequenceSlot slot;
  slot.id = ++lastSequenceId_;
  slot.owner = &owner;
  slot.ownerLife = owner.lifeToken();
  slot.handle = sequence.release();
  const uint64_t id = slot.id;
  sequences_.push_back(std::move(slot));
  resume(sequences_.size() - 1);  // runs up to its first wait now
  return {id};
}

// Runs one sequence to its next wait or its end and records what it now waits for. The slot must
// hold a live handle.
void World::resume(size_t index) {
  sequences_[index].running = true;
  Sequence::Handle h = sequences_[index].handle;
  h.resume();
  // The resumed code may have started sequences: re-read the slot by index.
  SequenceSlot& slot = sequences_[index];
  slot.running = false;
  // A coroutine that threw stands at its final suspend point, so done() is true and it is freed
  // below like a finished one.
  if (h.promise().failure) {
    try {
      std::rethrow_exception(h.promise().failure);
    } catch (const std::exception& e) {
      logError(std::string("timed sequence failed: ") + e.what());
    } catch (...) {
      logError("timed sequence failed");
    }
  }
  // cancelled is set here when the sequence was stopped by code it ran itself.
  if (slot.cancelled || h.done()) {
    h.destroy();
    slot.handle = {};
    return;
  }
  const SequenceWaitState& w = h.promise().wait;
  slot.wait = w.kind;
  // waitSeconds(0.5) asked at game time 3.0 gives 3.5. The real-time wait counts on the unscaled
  // clock, which a pause does not hold.
  slot.resumeAt = (w.kind == SequenceWait::RealSeconds ? clock_.unscaledTime : clock_.time) + w.seconds;
  slot.askedFrame = clock_.frame;
  slot.askedPass = resumePass_;
}

void World::resumeSequences(bool endOfFramePass) {
  ++resumePass_;
  // Sequences started during the pass lie beyond this count; they have already run to their first
  // wait.
  const size_t count = sequences_.size();
  for (size_t i = 0; i < count; ++i) {
    const SequenceSlot& s = sequences_[i];
    if (!s.handle || s.cancelled) continue;
    if (s.ownerLife.expired() || s.owner->destroyed_) continue;
    bool due = false;
    switch (s.wait) {
      case SequenceWait::EndOfFrame: due = endOfFramePass && s.askedPass < resumePass_; break;
      // 1e-9 s of slack: game time is a sum of frame steps and must not miss by a rounding.
      case SequenceWait::NextFrame: due = !endOfFramePass && s.askedFrame < clock_.frame; break;
      case SequenceWait::Seconds:
        // The frame test makes even waitSeconds(0) wait for the next frame.
        due = !endOfFramePass && s.askedFrame < clock_.frame && clock_.time + 1e-9 >= s.resumeAt;
        break;
      case SequenceWait::RealSeconds:
        due = !endOfFramePass && s.askedFrame < clock_.frame && clock_.unscaledTime + 1e-9 >= s.resumeAt;
        break;
      case SequenceWait::None: break;
    }
    // The resumed code may add slots and move the storage, so s is not read after this call.
    if (due) resume(i);
  }
  // Slots are erased only here; other places just clear the handle, so indexes in use stay right.
  std::erase_if(sequences_, [](const SequenceSlot& s) { return !s.handle; });
}

void World::stopSequences(const Component& owner, SequenceId only) {
  for (SequenceSlot& s : sequences_) {
    if (s.owner != &owner || !s.handle || s.cancelled) continue;
    if (only.isValid() && s.id != only.value) continue;
    // Set before the coroutine is destroyed: that runs the destructors of its locals, and if one
    // calls back here, the marked slot is skipped.
    s.cancelled = true;
    if (!s.running) {  // a running sequence is destroyed once it suspends (see resume)
      s.handle.destroy();
      s.handle = {};
    }
  }
}

// ============================================================================ scheduled calls

void World::schedule(Component& owner, std::string_view operation, double delay, double interval) {
  // Looked up now, so a wrong name is logged where it is scheduled and not when it falls due. A
  // negative delay counts as 0, which still waits for a coming runScheduledCalls.
  const OperationInfo* call = owner.type().operation(operation);
  if (!call) {
    logError("cannot schedule \"" + std::string(operation) + "\": " + owner.type().name + " has no such operation");
    return;
  }
  scheduled_.push_back({&owner, owner.lifeToken(), std::string(operation), call, clock_.time + std::max(0.0, delay),
                        interval, false});
}

// An empty name cancels all the owner's calls. Entries are only marked, because an operation may
// call this while the list is being walked.
void World::cancelScheduled(const Component& owner, std::string_view operation) {
  for (ScheduledCall& s : scheduled_)
    if (s.owner == &owner && (operation.empty() || s.operation == operation)) s.dead = true;
}

bool World::isScheduled(const Component& owner, std::string_view operation) const {
  return std::any_of(scheduled_.begin(), scheduled_.end(), [&](const ScheduledCall& s) {
    return !s.dead && s.owner == &owner && s.operation == operation;
  });
}

// A late repeating call catches up within the frame: due at 1.0 with an interval of 0.1, it runs
// four times at time 1.35 and is next due at 1.4. What the limit cuts off stays due for the next
// frame. Calls scheduled meanwhile lie beyond count and wait as well.
void World::runScheduledCalls() {
  const size_t count = scheduled_.size();
  for (size_t i = 0; i < count; ++i) {
    for (int n = 0; n < kMaxCatchUpCalls; ++n) {
      ScheduledCall& s = scheduled_[i];
      if (s.dead || s.ownerLife.expired() || s.owner->destroyed_) {
        s.dead = true;
        break;
      }
      if (clock_.time + 1e-9 < s.next) break;
      // Counted from the due time and not from the current time, so late frames do not shift the
      // rhythm. Done before the call, since the operation may cancel it.
      if (s.interval > 0)
        s.next += s.interval;
      else
        s.dead = true;
      // On an inactive object the call is passed over although its time has moved on: a single
      // call is lost, a repeating one keeps its beat.
      if (s.owner->object().activeInHierarchy_) {
        Component* owner = s.owner;
        const OperationInfo* call = s.call;
        call->call(owner);  // may schedule more: `s` is not used after this
      }
      if (scheduled_[i].dead) break;
    }
  }
  std::erase_if(scheduled_, [](const ScheduledCall& s) { return s.dead; });
}

// ============================================================================ digest

namespace {
// The 64-bit FNV-1a step for each byte. The order of the data matters, so the same values in
// another order give another result.
void mix(uint64_t& h, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= bytes[i];
    h *= 1099511628211ull;
  }
}
}  // namespace

// Takes the name, local placement and own active flag of each object in list order, then whatever
// the modules add. Floats go in as raw bytes, so 0.0 and -0.0 differ. Tags, layers and component
// fields are not mixed in here.
uint64_t World::digest() const {
  uint64_t h = 14695981039346656037ull;
  for (const Object* o : objects_) {
    mix(h, o->name_.data(), o->name_.size());
    const float values[] = {o->localPosition_.x, o->localPosition_.y, o->localPosition_.z,
                            o->localRotation_.x, o->localRotation_.y, o->localRotation_.z,
                            o->localRotation_.w, o->localScale_.x,    o->localScale_.y,
                            o->localScale_.z};
    mix(h, values, sizeof values);
    const unsigned char active = o->activeSelf_ ? 1 : 0;
    mix(h, &active, 1);
  }
  for (const EngineModule* m : modules_) m->addToDigest(h);
  return h;
}

}  // namespace ravo
