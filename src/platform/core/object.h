// Object: a named thing in the world with a transform, a place in the hierarchy and components.
//
// Life cycle: objects are made by the world (scene load, instantiate from a template or a copy,
// or `World::createObject`) and removed by `World::destroy` at the end of the frame. Activation
// is hierarchical: an object is active in the hierarchy when it and all its parents are active
// self; only then do its components get their handlers called.
//
// Transform: position, rotation and scale relative to the parent (local) and to the world.
// Rotations are quaternions; Euler angles are degrees, each reported in 0..360, applied z, x, y.
//
// Sections: identity, hierarchy, activation, transform, components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace ravo {

class Component;
class World;
struct TypeInfo;

class Object {
 public:
  Object(World& world, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // ========================================================================== identity
  World& world() const { return *world_; }
  uint32_t id() const { return id_; }                       // unique for the run of the program
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string_view tag);                        // must be one of the project's tags
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }                      // 0..31
  void setLayer(int layer);
  bool isDestroyed() const { return destroyed_; }           // destroy requested this frame or before
  const LifeToken& lifeToken() const { return life_; }

  // ========================================================================== hierarchy
  Object* parent() const { return parent_; }
  Object* root();                                           // topmost ancestor (itself if none)
  const std::vector<Object*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Object* child(int index) const;                           // null when out of range
  int siblingIndex() const;
  // Place among the world's objects in the order it took them in (the order roots are listed
  // in); 0 while a scene load is still staging the object.
  uint64_t worldOrder() const { return worldOrder_; }
  // Re-parent (null = top level). keepWorldPlacement keeps world position, rotation and scale.
  void setParent(Object* newParent, bool keepWorldPlacement = true);
  bool isChildOf(const Object& ancestor) const;             // strict descendant
  Object* findChild(std::string_view relativePath) const;   // "A/B/C" below this object

  // ========================================================================== activation
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);                              // calls enabled/disabled handlers
  // Tile streaming's switch, apart from the game's own activeSelf: a streamed-out object and its
  // children are inactive in the hierarchy (handlers as for setActive) until streamed in again,
  // when activeSelf decides once more. Only the engine's tile streaming sets it.
  bool streamedOut() const { return streamedOut_; }
  void setStreamedOut(bool out);

  // ========================================================================== transform
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return localRotation_.euler(); }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(Quat::fromEuler(degrees)); }

  Vec3 position() const {                                   // world space, metres
    if (!worldCacheValid_) updateWorldCache();
    return worldPosition_;
  }
  Quat rotation() const {                                   // world space
    if (!worldCacheValid_) updateWorldCache();
    return worldRotation_;
  }
  Vec3 lossyScale() const;                                  // product of the scales up the chain
  Vec3 eulerAngles() const { return rotation().euler(); }
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void setEulerAngles(const Vec3& degrees) { setRotation(Quat::fromEuler(degrees)); }
  void setPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation().forward(); }     // world +z of this object
  Vec3 right() const { return rotation().right(); }
  Vec3 up() const { return rotation().up(); }
  Vec3 transformPoint(const Vec3& local) const;             // local point -> world
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 transformDirection(const Vec3& local) const;         // rotation only
  Vec3 inverseTransformDirection(const Vec3& world) const;
  Mat4 localToWorld() const;

  void translate(const Vec3& delta, bool inWorldSpace = false);
  void rotate(const Vec3& eulerDegrees, bool inWorldSpace = false);
  void rotateAround(const Vec3& worldPoint, const Vec3& axis, float degrees);
  void lookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3::up());

  // Changes whenever this object's world placement changes (also when a parent moves), so the
  // physics and render mirrors can tell what code moved since they last looked.
  uint64_t placementStamp() const {
    if (!worldCacheValid_) updateWorldCache();  // a read stamp must change with the next move
    return placementStamp_;
  }
  // Placement watch, for the engine modules that mirror objects (physics colliders): while an
  // object is watched, a change of its world placement or of its layer puts it once on the world's
  // list of moved objects (World::takeMovedObjects), so the mirror looks at what moved and not at
  // everything. Counted: one unwatch for each watch.
  void watchPlacement();
  void unwatchPlacement();

  // ========================================================================== components
  template <class T>
  T* getComponent() const;                                  // first of type T (or derived)
  template <class T>
  std::vector<T*> getComponents() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;  // self first, then depth first
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;                          // self first, then up the chain
  template <class T>
  T* addComponent();
  Component* getComponent(std::string_view typeName) const; // by registered type name (or base)
  Component* addComponent(const TypeInfo& type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class SceneBuilder;
  friend class Component;
  void markPlacementChanged();
  void countWatches(int delta);  // on this object and up the chain
  void noteMoved();  // on the world's list of moved objects, when watched
  void refreshActiveInHierarchy();
  bool activeIfParentIs() const { return activeSelf_ && !streamedOut_ && !destroyed_; }
  Component* attach(std::unique_ptr<Component> component);

  World* world_;
  uint32_t id_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool streamedOut_ = false;
  bool activeInHierarchy_ = false;  // false until the world takes the object in
  bool destroyed_ = false;
  bool inWorld_ = false;            // false while a scene load is still staging it
  uint64_t worldOrder_ = 0;         // see worldOrder()
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  LifeToken life_;

  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::one();
  uint64_t placementStamp_ = 0;
  uint16_t placementWatchers_ = 0;
  uint32_t watchedBelow_ = 0;       // watches on this object and all below it
  bool listedAsMoved_ = false;      // on the world's list of moved objects
  // World placement, cached until this object or a parent changes. A placement change stops
  // going down at a child whose cache is already stale: all below it are stale too (a cache is
  // filled from its parent's), and their stamps changed since anyone last read them (reading a
  // stamp fills the cache), so a moving car does not walk its whole hierarchy every step.
  mutable bool worldCacheValid_ = false;
  mutable Vec3 worldPosition_;
  mutable Quat worldRotation_;
  mutable Vec3 worldScale_;
  void updateWorldCache() const;
};

// ---------------------------------------------------------------------------- templates

template <class T>
T* Object::getComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Object::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* Object::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (Object* c : children_)
    if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Object::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : getComponents<T>()) out.push_back(t);
  for (Object* c : children_)
    for (T* t : c->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* Object::getComponentInParent() const {
  for (const Object* o = this; o; o = o->parent_)
    if (T* t = o->getComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* Object::addComponent() {
  return static_cast<T*>(attach(std::make_unique<T>()));
}

}  // namespace ravo
