/*
 * Turns scene and template JSON into staged object trees, then wires the references between them.
 * The add calls queue nodes, and buildSome takes them off the front one at a time; loading
 * component fields can leave links behind, stamped with the current file scope and message place.
 * link runs those links, applies the "set" values of template copies and runs the links these
 * added, and take hands the objects over. Each file has a scope of its own, so a path starting
 * with "/" sees only that file's top objects.
 */
#include "platform/core/scene_file.h"

#include <algorithm>

#include "platform/core/world.h"

namespace ravo {

// Pending nodes, links and overrides keep pointers to scopes, so scopes live in a deque that only
// grows at its end, which leaves the addresses of existing elements unchanged.
struct SceneBuilder::Scope {
  std::string file;
  std::vector<Object*> tops;
};

struct SceneBuilder::Pending {
  // Points into a JSON document. For addScene and addObjectTree keepAlive is null, so the caller's
  // document must outlive the build.
  const Json* node;
  std::shared_ptr<const Json> keepAlive;  // the template document the node lives in
  Object* parent;
  Scope* scope;
  std::string path;                        // object path for messages
  std::vector<std::string> templates;      // template copies this node is inside
  bool isScopeRoot = false;                // top of its file: a scene's top level or a template root
};

// A reference whose target may not be built yet. run returns an empty string on success, otherwise
// the reason, which is reported under where.
struct SceneBuilder::Link {
  std::function<std::string()> run;
  std::string where;
  Scope* scope;
};

// One "set" entry, held until link because the children it names are still queued when the copy's
// root is built.
struct SceneBuilder::Override {
  Object* target;   // the template copy's root
  std::string key;  // "Child/Path:Type.field"
  Json value;
  std::string where;
  Scope* scope;     // the file the override was written in
};

namespace {

// Copies inside copies: the game's own templates hold no copies of other templates yet.
constexpr size_t kMaxTemplateDepth = 16;

// "set" belongs to template copies alone, while "components" and "children" are refused there: a
// copy's content comes from its template.
const char* const kObjectKeys[] = {"name", "tag", "layer", "active", "transform", "components", "children"};
const char* const kTemplateCopyKeys[] = {"template", "name", "tag", "layer", "active", "transform", "set"};

// The refused characters have a meaning in paths and override keys, so a name holding one could
// not be addressed.
bool validName(const std::string& name) {
  return !name.empty() && name.find_first_of("/:#") == std::string::npos;
}

// Splits "Name#2" into the name and the index among same-named siblings (-1 when not given).
std::pair<std::string_view, int> splitSegment(std::string_view segment) {
  // The last '#' counts. "Wheel#2" gives {"Wheel", 2}; "Wheel#x" has a non-digit after it, so the
  // whole text is the name and the index is -1.
  const size_t hash = segment.rfind('#');
  if (hash == std::string_view::npos) return {segment, -1};
  int index = 0;
  for (char ch : segment.substr(hash + 1)) {
    if (ch < '0' || ch > '9') return {segment, -1};
    index = index * 10 + (ch - '0');
  }
  return {segment.substr(0, hash), index};
}

// Without an index the whole list is scanned, so that a second match is noticed and refused; with
// one, the scan stops at that match. Destroyed objects are not counted. In the list A, B, A the
// segment "A#1" passes the first A as number 0 and returns the third object, while plain "A" is
// ambiguous.
Object* pickSibling(const std::vector<Object*>& list, std::string_view segment, std::string& error) {
  const auto [name, index] = splitSegment(segment);
  Object* found = nullptr;
  int seen = 0;
  for (Object* o : list) {
    if (o->name() != name || o->isDestroyed()) continue;
    if (index == seen) return o;
    if (index < 0 && found) {
      error = "\"" + std::string(name) + "\" is ambiguous: several objects have that name";
      return nullptr;
    }
    found = o;
    ++seen;
  }
  // An index past the last match leaves found at an earlier sibling; clearing it makes "A#5" fail
  // instead of returning the wrong object.
  if (index >= 0) found = nullptr;
  if (!found) error = "no object \"" + std::string(segment) + "\"";
  return found;
}

}  // namespace

// A leading "/" picks the first segment from tops, anything else starts at self. From a wheel
// under Car, "../Body" climbs to Car and then picks its child Body. An empty path gives self, or
// an error when self is null.
Object* resolveObjectPath(const std::vector<Object*>& tops, std::string_view path, Object* self,
                          std::string& error) {
  Object* at = nullptr;
  std::string_view rest = path;
  if (rest.starts_with('/')) {
    rest.remove_prefix(1);
    const size_t slash = rest.find('/');
    at = pickSibling(tops, rest.substr(0, slash), error);
    // The last segment needs its own case: npos + 1 wraps to 0, which would hand back the same
    // text again.
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  } else {
    at = self;
  }
  while (at && !rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    // Doubled and trailing slashes give empty segments, which stay where they are.
    if (segment == "." || segment.empty()) continue;
    if (segment == "..") {
      at = at->parent();
      if (!at) error = "\"..\" goes above the top";
      continue;
    }
    at = pickSibling(at->children(), segment, error);
  }
  if (!at && error.empty()) error = "no object";
  if (!at) error = "path \"" + std::string(path) + "\": " + error;
  return at;
}

SceneBuilder::SceneBuilder(World& world, Content& content) : world_(world), content_(content) {}
// Defined here because destroying the member containers needs the nested structs complete, and
// they are complete only in this file.
SceneBuilder::~SceneBuilder() = default;

void SceneBuilder::fail(const std::string& where, const std::string& what) const {
  throw SceneError(where + ": " + what);
}

// Checks the document's shape before queueing anything. Keys other than "objects" are refused, so
// a misspelled one is reported rather than ignored.
void SceneBuilder::addScene(const Json& document, std::string file) {
  if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
    fail(file, "a scene file is {\"objects\": [...]}");
  for (const auto& [key, value] : document.items())
    if (key != "objects") fail(file, "unknown key \"" + key + "\"");
  Scope& scope = scopes_.emplace_back(Scope{std::move(file), {}});
  for (const Json& node : document["objects"]) {
    pending_.push_back({&node, nullptr, nullptr, &scope, {}, {}, true});
    ++queued_;
  }
}

// Takes a bare object without the "objects" wrapper. Its node is a scope root, so "/Name/..."
// paths inside the tree resolve from it.
void SceneBuilder::addObjectTree(const Json& object, std::string file) {
  Scope& scope = scopes_.emplace_back(Scope{std::move(file), {}});
  pending_.push_back({&object, nullptr, nullptr, &scope, {}, {}, true});
  ++queued_;
}

// Queues a node as if a scene had written {"template": name}, so copies made from code go through
// buildOne like copies written in files.
void SceneBuilder::addTemplate(std::string_view templateName) {
  const Json copy = {{"template", std::string(templateName)}};
  // The copy node must outlive the build: keep it in a document of its own.
  auto doc = std::make_shared<const Json>(copy);
  Scope& scope = scopes_.emplace_back(Scope{"template " + std::string(templateName), {}});
  pending_.push_back({doc.get(), doc, nullptr, &scope, {}, {}, true});
  ++queued_;
}

// Each queue entry yields one object, even a template copy, whose node and template root become
// the same object; built() therefore equals queued() once the queue is empty. Returns true at once
// when nothing is queued.
bool SceneBuilder::buildSome(size_t maxObjects) {
  for (size_t n = 0; n < maxObjects && !pending_.empty(); ++n) {
    // Taken out and popped before building, because buildOne pushes the children onto the front of
    // the same deque.
    const Pending p = std::move(pending_.front());
    pending_.pop_front();
    buildOne(p);
    ++built_;
  }
  return pending_.empty();
}

// A plain node goes through makeObject, its keys, its components and its children. A template copy
// opens the template, calls this method once more for the template's root node, and then lays its
// own keys over the result.
void SceneBuilder::buildOne(const Pending& p) {
  const Json& node = *p.node;
  const std::string file = p.scope->file;
  if (!node.is_object()) fail(file + ": " + (p.path.empty() ? "top level" : p.path), "an object must be a JSON object");
  const bool isCopy = node.contains("template");
  std::string name;
  if (node.contains("name")) {
    if (!node["name"].is_string() || !validName(node["name"].get<std::string>()))
      fail(file + ": " + p.path + "/?", "\"name\" must be a non-empty string without '/', ':' or '#'");
    name = node["name"].get<std::string>();
  } else if (!isCopy) {
    fail(file + ": " + p.path + "/?", "an object needs a \"name\"");
  }

  if (!isCopy) {
    const std::string path = p.path + "/" + name;
    Object* o = makeObject(node, p, path);
    readObjectKeys(*o, node, false, file + ": object " + path);
    // Must be set before the fields are loaded, since defer and resolvePath both read it.
    currentScope_ = p.scope;
    if (node.contains("components")) readComponents(*o, node["components"], file + ": object " + path);
    queueChildren(node, o, p, path);
    return;
  }

  // A template copy: build the template's root here, in a scope of its own, then apply the
  // copy's own keys on top.
  const Json& t = node["template"];
  const std::string where = file + ": object " + p.path + "/" + (name.empty() ? "?" : name);
  if (!t.is_string()) fail(where, "\"template\" must be a template name");
  const std::string templateName = t.get<std::string>();
  // Spells the nesting for messages: a copy of "Car" inside "Car" and "Wheel" gives "Car -> Wheel
  // -> Car".
  const auto chain = [&] {
    std::string text;
    for (const std::string& outer : p.templates) text += outer + " -> ";
    return text + templateName;
  };
  // Templates open while the build runs, so a cycle would queue nodes for ever. Each node carries
  // the chain of copies it is inside, which stops a cycle at its first repeat; the same template
  // used twice side by side is fine, as neither copy is in the other's chain.
  if (std::find(p.templates.begin(), p.templates.end(), templateName) != p.templates.end())
    fail(where, "template \"" + templateName + "\" contains itself (" + chain() + ")");
  if (p.templates.size() >= kMaxTemplateDepth)
    fail(where, "templates nest deeper than " + std::to_string(kMaxTemplateDepth) + " (" + chain() + ")");
  std::shared_ptr<const Json> doc;
  try {
    doc = content_.read(AssetKind::Template, templateName);
  } catch (const ContentError& e) {
    fail(where, e.what());
  }
  // A fresh scope, so "/" paths inside the template see its own root and not the objects of the
  // file that copies it.
  Scope& inner = scopes_.emplace_back(Scope{content_.pathOf(AssetKind::Template, templateName).string(), {}});
  // The root takes over the copy's parent and path, so no extra object stands between them. The
  // second doc keeps the document alive: queueChildren passes it on to the children, which are
  // built after this call has returned.
  Pending root{doc.get(), doc, p.parent, &inner, p.path, p.templates, true};
  root.templates.push_back(templateName);
  // Refusing "template" at the root also limits the recursion below to one step.
  if (!doc->is_object() || doc->contains("template")) fail(inner.file, "a template file holds one object");
  buildOne(root);
  Object* copyRoot = inner.tops.front();
  // At the top of its file, the copy must also be found by that file's "/" paths, so it is listed
  // in both scopes.
  if (p.isScopeRoot) p.scope->tops.push_back(copyRoot);
  if (!name.empty()) copyRoot->setName(name);
  const std::string path = p.path + "/" + copyRoot->name();
  // Keys the copy leaves out keep the template's values, down to the parts of a transform: a copy
  // that gives just "position" keeps the template's rotation and scale.
  readObjectKeys(*copyRoot, node, true, file + ": object " + path);
  if (node.contains("set")) {
    if (!node["set"].is_object()) fail(file + ": object " + path, "\"set\" must be an object of \"Path:Type.field\": value");
    // p.scope is the file that wrote the override, so "/" paths in the value are looked up there
    // and not in the template.
    for (const auto& [key, value] : node["set"].items())
      overrides_.push_back({copyRoot, key, value, file + ": object " + path + ": set \"" + key + "\"", p.scope});
  }
}

// Stages the object: objects_ owns it and it is linked both ways to its parent, but World::adopt
// enters it into the world's lists later. A parent is made before its children are queued, which
// gives the order adopt relies on.
Object* SceneBuilder::makeObject(const Json&, const Pending& p, const std::string& path) {
  // "/Car/Wheel" gives "Wheel"; names cannot hold '/', so the last slash is where the name starts.
  auto owned = std::make_unique<Object>(world_, path.substr(path.rfind('/') + 1));
  Object* o = owned.get();
  objects_.push_back(std::move(owned));
  if (p.parent) {
    o->parent_ = p.parent;
    p.parent->children_.push_back(o);
  }
  if (p.isScopeRoot) p.scope->tops.push_back(o);
  return o;
}

// Runs twice for a template copy's root, first with the template's keys and then with the copy's.
// Unknown keys are refused before any value is applied.
void SceneBuilder::readObjectKeys(Object& o, const Json& node, bool isTemplateCopy, const std::string& where) {
  const auto& allowed = isTemplateCopy ? kTemplateCopyKeys : kObjectKeys;
  for (const auto& [key, value] : node.items())
    if (std::find(std::begin(allowed), std::end(allowed), key) == std::end(allowed))
      fail(where, "unknown key \"" + key + "\"");
  if (node.contains("tag")) {
    const Json& tag = node["tag"];
    if (!tag.is_string() || !world_.project().hasTag(tag.get<std::string>()))
      fail(where + ": tag", "\"" + (tag.is_string() ? tag.get<std::string>() : jsonExcerpt(tag)) + "\" is not a tag of the project");
    o.tag_ = tag.get<std::string>();
  }
  if (node.contains("layer")) {
    const Json& layer = node["layer"];
    // Stays -1 for a value that is neither integer nor string, so the range check refuses that
    // too.
    int index = -1;
    if (layer.is_number_integer()) index = layer.get<int>();
    if (layer.is_string()) index = world_.project().layerIndex(layer.get<std::string>());
    if (index < 0 || index > 31) fail(where + ": layer", jsonExcerpt(layer) + " is not a layer (a name or 0..31)");
    o.layer_ = index;
  }
  if (node.contains("active")) {
    if (!node["active"].is_boolean()) fail(where + ": active", "expected true or false");
    o.activeSelf_ = node["active"].get<bool>();
  }
  if (node.contains("transform")) {
    const Json& t = node["transform"];
    if (!t.is_object()) fail(where + ": transform", "expected {\"position\", \"rotation\", \"scale\"}");
    for (const auto& [key, value] : t.items()) {
      try {
        Vec3 v;
        FieldCodec<Vec3>::load(v, value, *this);
        if (key == "position") o.localPosition_ = v;
        else if (key == "rotation") o.localRotation_ = Quat::fromEuler(v);
        else if (key == "scale") o.localScale_ = v;
        else fail(where + ": transform", "unknown key \"" + key + "\"");
      } catch (const FieldError& e) {
        fail(where + ": transform." + key, e.what());
      }
    }
    o.markPlacementChanged();
  }
}

// Adds the components in list order. Fields an entry leaves out are not loaded and keep the values
// the component was created with.
void SceneBuilder::readComponents(Object& o, const Json& list, const std::string& where) {
  if (!list.is_array()) fail(where + ": components", "expected a list");
  for (const Json& c : list) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      fail(where + ": components", "each component is {\"type\": \"Name\", fields...}");
    const std::string typeName = c["type"].get<std::string>();
    const TypeInfo* type = typeRegistry().find(typeName);
    if (!type || type->kind != TypeKind::Component) fail(where, "unknown component type \"" + typeName + "\"");
    Component* component = o.addComponent(*type);
    for (const auto& [key, value] : c.items()) {
      if (key == "type") continue;
      const std::string fieldWhere = where + ": " + typeName + "." + key;
      // The switch sits on the component itself and not among its described fields, so it is
      // handled before the field look-up. World::wake reads it after the object is adopted.
      if (key == "enabled") {
        if (!value.is_boolean()) fail(fieldWhere, "expected true or false");
        component->enabled_ = value.get<bool>();
        continue;
      }
      const FieldInfo* f = type->field(key);
      if (!f) fail(where + ": " + typeName, "unknown field \"" + key + "\"");
      // defer stamps this on links recorded during the load, so a failure found later in link
      // still names the field.
      currentWhere_ = fieldWhere;
      self = &o;
      try {
        f->load(component, value, *this);
      } catch (const FieldError& e) {
        fail(fieldWhere, e.what());
      }
    }
    // After all the fields: a range may depend on another field (an index into a list).
    if (const auto problem = type->fieldProblem(component); !problem.why.empty())
      fail(where + ": " + typeName + "." + problem.field, problem.why);
  }
}

void SceneBuilder::queueChildren(const Json& node, Object* parent, const Pending& p, const std::string& path) {
  if (!node.contains("children")) return;
  const Json& children = node["children"];
  if (!children.is_array()) fail(p.scope->file + ": object " + path + ": children", "expected a list");
  // Children go to the front, in order, so the build stays depth-first in file order. They are
  // inside the same template copies as their parent.
  std::vector<Pending> batch;
  for (const Json& child : children) batch.push_back({&child, p.keepAlive, parent, p.scope, path, p.templates});
  // Each push_front lands before the last one, so children A, B, C are pushed as C, B, A and leave
  // the queue as A, B, C.
  for (auto it = batch.rbegin(); it != batch.rend(); ++it) pending_.push_front(*it);
  queued_ += batch.size();
}

// Runs links in the order they were deferred, each under the scope of its own file, and stops at
// the first failure.
void SceneBuilder::runLinks() {
  // Moved out first: a link may not add links, but keep the loop safe if one does.
  std::vector<Link> links = std::move(links_);
  links_.clear();
  for (Link& l : links) {
    currentScope_ = l.scope;
    const std::string error = l.run();
    if (!error.empty()) fail(l.where, error);
  }
}

void SceneBuilder::link() {
  // The files' own references first, then the copies' overrides, whose list values replace
  // what the first pass filled in (and whose links therefore must run after it).
  runLinks();
  for (const Override& ov : overrides_) {
    // "Body/Lamp:Light.color" has its colon at 9 and its dot at 15, which gives child "Body/Lamp",
    // type "Light" and field "color". The dot is searched for after the colon, so a dot in an
    // object's name does no harm.
    const size_t colon = ov.key.find(':');
    const size_t dot = ov.key.find('.', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || dot == std::string::npos) fail(ov.where, "expected \"Child/Path:Type.field\"");
    const std::string childPath = ov.key.substr(0, colon);
    const std::string typeName = ov.key.substr(colon + 1, dot - colon - 1);
    const std::string fieldName = ov.key.substr(dot + 1);
    // An empty child part, as in ":Light.color", means the copy's root.
    Object* o = childPath.empty() ? ov.target : ov.target->findChild(childPath);
    if (!o) fail(ov.where, "no child \"" + childPath + "\" in the template copy");
    Component* c = o->getComponent(typeName);
    if (!c) fail(ov.where, "no component " + typeName + " there");
    if (fieldName == "enabled") {  // the switch every component has, as in a component's own entry
      if (!ov.value.is_boolean()) fail(ov.where, "expected true or false");
      c->enabled_ = ov.value.get<bool>();
      continue;
    }
    const FieldInfo* f = c->type().field(fieldName);
    if (!f) fail(ov.where, typeName + " has no field \"" + fieldName + "\"");
    currentWhere_ = ov.where;
    currentScope_ = ov.scope;
    self = o;
    try {
      f->load(c, ov.value, *this);
      // Checks the whole component, since the new value may put another field out of its range.
      if (const auto problem = c->type().fieldProblem(c); !problem.why.empty())
        fail(ov.where, typeName + "." + problem.field + ": " + problem.why);
    } catch (const FieldError& e) {
      fail(ov.where, e.what());
    }
  }
  overrides_.clear();
  runLinks();
}

// "@id" is honoured only with an outside resolver set, as for copies of live objects; otherwise
// such text follows the ordinary path rules.
Object* SceneBuilder::resolvePath(std::string_view path, Object* from, std::string& error) {
  static const std::vector<Object*> none;
  if (path.starts_with('@') && outside_) {
    uint32_t id = 0;
    // CopySaveContext writes "@" and the id in decimal: "@42" gives 4, then 42.
    for (char ch : path.substr(1)) id = id * 10 + static_cast<uint32_t>(ch - '0');
    Object* o = outside_(id);
    if (!o) error = "the object it referred to is gone";
    return o;
  }
  return resolveObjectPath(currentScope_ ? currentScope_->tops : none, path, from, error);
}

bool SceneBuilder::assetExists(AssetKind kind, std::string_view name) { return content_.exists(kind, name); }

// Keeps the place and scope of the field being loaded now, because both have moved on by the time
// the link runs.
void SceneBuilder::defer(std::function<std::string()> run) {
  links_.push_back({std::move(run), currentWhere_, currentScope_});
}

// Call it after link, whose overrides hold bare pointers to these objects.
std::vector<std::unique_ptr<Object>> SceneBuilder::take() { return std::move(objects_); }

// Null before the first object is built and again after take.
Object* SceneBuilder::firstRoot() const { return objects_.empty() ? nullptr : objects_.front().get(); }

}  // namespace ravo
