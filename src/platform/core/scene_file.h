// Building objects from scene and template files.
//
// A scene file:    {"objects": [OBJECT, ...]}
// A template file: OBJECT (its root)
// OBJECT:  {"name": "Car", "tag": "Player", "layer": "Default" | 0, "active": true,
//           "transform": {"position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z]},
//           "components": [{"type": "RigidBody", "enabled": true, "<field>": value, ...}],
//           "children": [OBJECT, ...]}
//   or a template copy:
//          {"template": "Sedan", "name": ..., "tag": ..., "layer": ..., "active": ..., "transform": ...,
//           "set": {"Child/Path:Type.field": value, ":Type.field": value, ":Type.enabled": false}}
// Every key is checked; a bad file is refused with the file, the object path and the field,
// and nothing of it reaches the world. A template that contains itself, at any depth, is
// refused with the chain of templates, and copies nest at most 16 templates deep.
//
// The builder works in stages so a scene can load over several frames: queue documents, call
// buildSome() until it returns true, link(), then take() the objects for World::adopt.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/reflection.h"

namespace ravo {

class World;

struct SceneError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Resolves a reference path among `tops` (the top of a file, or the world's roots), seen from
// `self` for relative paths. Returns null and sets `error` when none or more than one match.
Object* resolveObjectPath(const std::vector<Object*>& tops, std::string_view path, Object* self,
                          std::string& error);

class SceneBuilder final : public LoadContext {
 public:
  SceneBuilder(World& world, Content& content);
  ~SceneBuilder() override;

  void addScene(const Json& document, std::string file);  // queues its top-level objects
  void addTemplate(std::string_view templateName);        // queues one copy of a template
  void addObjectTree(const Json& object, std::string file);  // queues one object tree

  // Lets "@id" paths name objects outside the file (used when copying a live object).
  void setOutsideResolver(std::function<Object*(uint32_t id)> resolver) { outside_ = std::move(resolver); }

  size_t queued() const { return queued_; }   // objects known so far (grows as templates open)
  size_t built() const { return built_; }
  bool buildSome(size_t maxObjects);          // true when everything queued is built; throws SceneError
  void link();                                // resolves references and applies "set"; throws
  std::vector<std::unique_ptr<Object>> take();  // the built objects, parents before children
  Object* firstRoot() const;

  // LoadContext
  Object* resolvePath(std::string_view path, Object* self, std::string& error) override;
  bool assetExists(AssetKind kind, std::string_view name) override;
  void defer(std::function<std::string()> link) override;

 private:
  struct Scope;    // one file's namespace: its top-level objects
  struct Pending;  // an object node waiting to be built
  struct Link;
  struct Override;

  void buildOne(const Pending& p);
  Object* makeObject(const Json& node, const Pending& p, const std::string& path);
  void readObjectKeys(Object& o, const Json& node, bool isTemplateCopy, const std::string& where);
  void readComponents(Object& o, const Json& list, const std::string& where);
  void queueChildren(const Json& node, Object* parent, const Pending& p, const std::string& path);
  void runLinks();
  [[noreturn]] void fail(const std::string& where, const std::string& what) const;

  World& world_;
  Content& content_;
  std::deque<Scope> scopes_;
  std::deque<Pending> pending_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Link> links_;
  std::vector<Override> overrides_;
  std::string currentWhere_;
  Scope* currentScope_ = nullptr;
  std::vector<std::string> templateStack_;  // guards against a template that contains itself
  std::function<Object*(uint32_t)> outside_;
  size_t queued_ = 0;
  size_t built_ = 0;
};

}  // namespace ravo
