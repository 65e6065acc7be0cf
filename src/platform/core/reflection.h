// The type registry: the one place that knows each component and record type.
//
// Every component type registers once, in one function in its own .cpp:
//
//   void Rotator::describe(TypeBuilder<Rotator>& t) {
//     t.field("degreesPerSecond", &Rotator::degreesPerSecond, "deg/s");
//     t.operation("Reverse", &Rotator::Reverse);
//   }
//
// and each layer lists its types in one registration file (`registry.component<Rotator>("Rotator")`).
// The scene loader, template copying, UI button bindings, scheduled calls and the console all
// read this registry; nothing else lists component types.
//
// Field values travel as JSON. A field's C++ type picks its codec (FieldCodec<T>): bool, ints,
// floats, strings, Vec2/Vec3 ([x,y,z]), Quat (Euler degrees [x,y,z]), Color ([r,g,b,a]),
// registered enums (by name), registered records (JSON objects), std::vector of any of these,
// Ref<Object> and Ref<Component type> (paths, see below) and asset references (names).
//
// Reference paths, as written in files: "/Root/Child" from the top of the file (a scene's
// top-level objects, or a template's root), "Child/Grandchild" below the object holding the
// component, "." that object, ".." its parent; a segment "Name#2" picks the third sibling of
// that name. A component reference adds ":Type" ("/Car/Body:RigidBody"). null or "" is none.
//
// Sections: errors and contexts, field codecs, type info, builder, registry.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace ravo {

using Json = nlohmann::json;

// `value` printed for a message, cut to about `limit` characters: a message never carries a
// whole value from outside.
std::string jsonExcerpt(const Json& value, size_t limit = 60);

// ============================================================================ errors and contexts

// Thrown by codecs for a value of the wrong shape; the loader adds file, object path and field.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Kinds of named assets in content/ that fields may refer to.
enum class AssetKind { Template, Material, Clip, Controller, Texture, Sound, Scene };
const char* assetKindName(AssetKind kind);  // "template", "material", ...

// A reference to an asset by name; empty = none. The loader checks the name exists.
template <AssetKind K>
struct AssetRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const AssetRef&) const = default;
};
using TemplateRef = AssetRef<AssetKind::Template>;
using MaterialRef = AssetRef<AssetKind::Material>;
using ClipRef = AssetRef<AssetKind::Clip>;
using ControllerRef = AssetRef<AssetKind::Controller>;
using TextureRef = AssetRef<AssetKind::Texture>;
using SoundRef = AssetRef<AssetKind::Sound>;

// Reading field values. References are resolved after every object of the file exists.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Finds the object a path names, seen from `self`; returns null and sets `error` if none.
  virtual Object* resolvePath(std::string_view path, Object* self, std::string& error) = 0;
  // True when an asset of that kind and name exists.
  virtual bool assetExists(AssetKind kind, std::string_view name) = 0;
  // Runs `link` once all objects exist; it returns an error text, or "" on success.
  virtual void defer(std::function<std::string()> link) = 0;
  Object* self = nullptr;  // the object whose component is being read
};

// Writing field values: how an object reference is spelled (a path, or a copy's mapping).
class SaveContext {
 public:
  virtual ~SaveContext() = default;
  virtual std::string pathOf(const Object* target) = 0;
};

// ============================================================================ field codecs

template <class T, class Enable = void>
struct FieldCodec;  // specialised below for every supported field type

namespace detail {
[[noreturn]] void throwWrongType(const Json& value, std::string_view expected);
float readFloat(const Json& value);
Json floatJson(float value);  // the shortest decimal that reads back as the same float
Json saveVec(const float* v, int n);
void loadVec(float* v, int n, const Json& value, const char* expected);
std::string componentRefType(std::string_view path);  // the ":Type" part, "" if none
std::string objectRefPath(std::string_view path);     // the path without ":Type"
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static const char* label() { return "bool"; }
  static Json save(const bool& v, SaveContext&) { return v; }
  static void load(bool& v, const Json& j, LoadContext&) {
    if (!j.is_boolean()) detail::throwWrongType(j, "true or false");
    v = j.get<bool>();
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static const char* label() { return "int"; }
  static Json save(const T& v, SaveContext&) { return v; }
  static void load(T& v, const Json& j, LoadContext&) {
    if (!j.is_number_integer()) detail::throwWrongType(j, "a whole number");
    const auto wide = j.get<int64_t>();
    if (wide < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        wide > static_cast<int64_t>(std::numeric_limits<T>::max()))
      throw FieldError("the number " + j.dump() + " is out of range");
    v = static_cast<T>(wide);
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static const char* label() { return "float"; }
  static Json save(const T& v, SaveContext&) { return detail::floatJson(static_cast<float>(v)); }
  static void load(T& v, const Json& j, LoadContext&) { v = static_cast<T>(detail::readFloat(j)); }
};

template <>
struct FieldCodec<std::string> {
  static const char* label() { return "string"; }
  static Json save(const std::string& v, SaveContext&) { return v; }
  static void load(std::string& v, const Json& j, LoadContext&) {
    if (!j.is_string()) detail::throwWrongType(j, "a string");
    v = j.get<std::string>();
  }
};

template <>
struct FieldCodec<Vec2> {
  static const char* label() { return "vec2"; }
  static Json save(const Vec2& v, SaveContext&) { return detail::saveVec(&v.x, 2); }
  static void load(Vec2& v, const Json& j, LoadContext&) { detail::loadVec(&v.x, 2, j, "[x, y]"); }
};

template <>
struct FieldCodec<Vec3> {
  static const char* label() { return "vec3"; }
  static Json save(const Vec3& v, SaveContext&) { return detail::saveVec(&v.x, 3); }
  static void load(Vec3& v, const Json& j, LoadContext&) { detail::loadVec(&v.x, 3, j, "[x, y, z]"); }
};

template <>
struct FieldCodec<Quat> {  // written as Euler degrees
  static const char* label() { return "rotation"; }
  static Json save(const Quat& v, SaveContext&) {
    const Vec3 e = v.euler();
    return detail::saveVec(&e.x, 3);
  }
  static void load(Quat& v, const Json& j, LoadContext&) {
    Vec3 e;
    detail::loadVec(&e.x, 3, j, "Euler degrees [x, y, z]");
    v = Quat::fromEuler(e);
  }
};

template <>
struct FieldCodec<Color> {
  static const char* label() { return "color"; }
  static Json save(const Color& v, SaveContext&) { return detail::saveVec(&v.r, 4); }
  static void load(Color& v, const Json& j, LoadContext&) {
    if (j.is_array() && j.size() == 3) {  // opaque shorthand
      detail::loadVec(&v.r, 3, j, "[r, g, b, a]");
      v.a = 1;
      return;
    }
    detail::loadVec(&v.r, 4, j, "[r, g, b, a]");
  }
};

template <AssetKind K>
struct FieldCodec<AssetRef<K>> {
  static const char* label() { return assetKindName(K); }
  static Json save(const AssetRef<K>& v, SaveContext&) { return v.empty() ? Json() : Json(v.name); }
  static void load(AssetRef<K>& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v.name.clear();
      return;
    }
    if (!j.is_string()) detail::throwWrongType(j, "an asset name");
    v.name = j.get<std::string>();
    if (!v.name.empty() && !ctx.assetExists(K, v.name))
      throw FieldError(std::string("no ") + assetKindName(K) + " named \"" + v.name + "\"");
  }
};

template <>
struct FieldCodec<Ref<Object>> {
  static const char* label() { return "object"; }
  static Json save(const Ref<Object>& v, SaveContext& ctx) {
    return v ? Json(ctx.pathOf(v.get())) : Json();
  }
  static void load(Ref<Object>& v, const Json& j, LoadContext& ctx);
};

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static const char* label() { return "component"; }
  static Json save(const Ref<T>& v, SaveContext& ctx);
  static void load(Ref<T>& v, const Json& j, LoadContext& ctx);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static const char* label() { return "list"; }
  static Json save(const std::vector<T>& v, SaveContext& ctx) {
    Json out = Json::array();
    for (const T& item : v) out.push_back(FieldCodec<T>::save(item, ctx));
    return out;
  }
  static void load(std::vector<T>& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) detail::throwWrongType(j, "a list");
    v.clear();
    v.resize(j.size());  // sized once: deferred reference links keep element addresses
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<T>::load(v[i], j[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("item " + std::to_string(i) + ": " + e.what());
      }
    }
  }
};

// ============================================================================ type info

using FieldSave = std::function<Json(const void* owner, SaveContext&)>;
using FieldLoad = std::function<void(void* owner, const Json&, LoadContext&)>;
// Why a field's value is outside the range its type documents (a vehicle index past the list),
// or "" when it is inside; run after every write from outside the component.
using FieldCheck = std::function<std::string(const void* owner)>;

struct FieldInfo {
  std::string name;
  std::string typeLabel;  // "float", "object", "list", an enum or record name...
  std::string unit;       // "m/s", "deg", "" when none
  FieldSave save;
  FieldLoad load;
  FieldCheck check;  // empty: every value of the type is fine
};

struct OperationInfo {
  std::string name;
  std::function<void(void* owner)> call;
};

enum class TypeKind { Component, Record, Enum };

struct TypeInfo {
  std::string name;
  TypeKind kind = TypeKind::Component;
  std::type_index cppType = typeid(void);
  const TypeInfo* base = nullptr;                      // registered base class, if any
  std::function<std::unique_ptr<Component>()> create;  // components only
  std::vector<FieldInfo> fields;                       // base class fields first
  std::vector<OperationInfo> operations;               // base class operations first
  std::vector<std::pair<std::string, int64_t>> enumValues;  // enums only

  const FieldInfo* field(std::string_view fieldName) const;
  const OperationInfo* operation(std::string_view operationName) const;
  bool isA(std::string_view typeName) const;  // this type or one of its bases
  // The first field of `owner` outside its range and why; an empty `why` when all are inside.
  struct FieldProblem {
    std::string field;
    std::string why;
  };
  FieldProblem fieldProblem(const void* owner) const;
  Json saveFields(const void* owner, SaveContext& ctx) const;  // {"field": value, ...}
};

// ============================================================================ builder

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F>
  TypeBuilder& field(std::string name, F T::*member, std::string unit = {});
  // A field of a plain struct that T holds, listed as one of T's own, so files and the console
  // name it directly: field("steer", &Car::controls, &Controls::steer) is "Car.steer".
  template <class R, class F>
  TypeBuilder& field(std::string name, R T::*record, F R::*member, std::string unit = {});
  TypeBuilder& operation(std::string name, void (T::*method)());
  // The range of an already described field: `problem` says why a value is outside it, or "".
  // Scene files, template copies and the console's `set` are refused for such a value.
  TypeBuilder& check(std::string_view fieldName, std::function<std::string(const T&)> problem);
  template <class Base>
  TypeBuilder& inherits();  // copies a registered base's fields and operations; sets base

 private:
  template <class F, class Access>
  TypeBuilder& addField(std::string name, std::string unit, Access access);  // access(owner) -> its F
  TypeInfo& info_;
};

// ============================================================================ registry

class TypeRegistry {
 public:
  // Registers component type T under `name`; T must have `static void describe(TypeBuilder<T>&)`.
  template <class T>
  const TypeInfo& component(std::string name);
  // Registers an abstract component base (no instances), so subclasses can inherit its fields.
  template <class T>
  const TypeInfo& abstractComponent(std::string name);
  // Registers a plain record (a struct of settings) used as a field type; described by
  // R::describe or by RecordDescription<R>.
  template <class R>
  const TypeInfo& record(std::string name);
  // Registers an enum used as a field type, with its value names.
  template <class E>
  const TypeInfo& enumeration(std::string name, std::vector<std::pair<std::string, E>> values);

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index cppType) const;
  std::vector<const TypeInfo*> all() const;  // in registration order

 private:
  TypeInfo& add(std::string name, TypeKind kind, std::type_index cppType);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::map<std::string, TypeInfo*, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
};

TypeRegistry& typeRegistry();  // the program's one registry

// ============================================================================ codecs for
// registered enums and records

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static const TypeInfo& info() {
    const TypeInfo* i = typeRegistry().find(typeid(T));
    if (!i) throw FieldError("enum type not registered");
    return *i;
  }
  static const char* label() { return "enum"; }
  static Json save(const T& v, SaveContext&) {
    for (const auto& [n, value] : info().enumValues)
      if (value == static_cast<int64_t>(v)) return n;
    return static_cast<int64_t>(v);
  }
  static void load(T& v, const Json& j, LoadContext&) {
    if (!j.is_string()) detail::throwWrongType(j, "a name of " + info().name);
    for (const auto& [n, value] : info().enumValues)
      if (n == j.get<std::string>()) {
        v = static_cast<T>(value);
        return;
      }
    throw FieldError("\"" + j.get<std::string>() + "\" is not a value of " + info().name);
  }
};

// Describes the fields of a plain struct that cannot carry its own describe() (one of another
// module's settings structs, say): specialise it beside the component that uses the struct.
//   template <> struct RecordDescription<WheelPlacement> { static void describe(TypeBuilder<WheelPlacement>&); };
template <class T>
struct RecordDescription;

namespace detail {
void loadRecordFields(const TypeInfo& info, void* owner, const Json& j, LoadContext& ctx);
template <class T>
concept OwnDescription = requires(TypeBuilder<T>& b) { T::describe(b); };
template <class T>
concept OutsideDescription = requires(TypeBuilder<T>& b) { RecordDescription<T>::describe(b); };
template <class T>
concept RegisteredRecord = std::is_class_v<T> && (OwnDescription<T> || OutsideDescription<T>) &&
                           !std::is_base_of_v<Component, T>;
template <class T>
void describe(TypeBuilder<T>& b) {
  if constexpr (OwnDescription<T>)
    T::describe(b);
  else
    RecordDescription<T>::describe(b);
}
}  // namespace detail

template <detail::RegisteredRecord R>
struct FieldCodec<R> {
  static const TypeInfo& info() {
    const TypeInfo* i = typeRegistry().find(typeid(R));
    if (!i) throw FieldError("record type not registered");
    return *i;
  }
  static const char* label() { return "record"; }
  static Json save(const R& v, SaveContext& ctx) { return info().saveFields(&v, ctx); }
  static void load(R& v, const Json& j, LoadContext& ctx) { detail::loadRecordFields(info(), &v, j, ctx); }
};

// ============================================================================ implementation

template <class T>
template <class F, class Access>
TypeBuilder<T>& TypeBuilder<T>::addField(std::string name, std::string unit, Access access) {
  FieldInfo f;
  f.name = std::move(name);
  f.typeLabel = FieldCodec<F>::label();
  f.unit = std::move(unit);
  f.save = [access](const void* owner, SaveContext& ctx) {
    return FieldCodec<F>::save(access(*static_cast<const T*>(owner)), ctx);
  };
  f.load = [access](void* owner, const Json& j, LoadContext& ctx) {
    FieldCodec<F>::load(access(*static_cast<T*>(owner)), j, ctx);
  };
  info_.fields.push_back(std::move(f));
  return *this;
}

template <class T>
template <class F>
TypeBuilder<T>& TypeBuilder<T>::field(std::string name, F T::*member, std::string unit) {
  return addField<F>(std::move(name), std::move(unit), [member](auto& owner) -> auto& { return owner.*member; });
}

template <class T>
template <class R, class F>
TypeBuilder<T>& TypeBuilder<T>::field(std::string name, R T::*record, F R::*member, std::string unit) {
  return addField<F>(std::move(name), std::move(unit),
                     [record, member](auto& owner) -> auto& { return owner.*record.*member; });
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::operation(std::string name, void (T::*method)()) {
  info_.operations.push_back({std::move(name), [method](void* owner) { (static_cast<T*>(owner)->*method)(); }});
  return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::check(std::string_view fieldName, std::function<std::string(const T&)> problem) {
  for (FieldInfo& f : info_.fields)
    if (f.name == fieldName) {
      f.check = [problem = std::move(problem)](const void* owner) { return problem(*static_cast<const T*>(owner)); };
      return *this;
    }
  throw std::logic_error(info_.name + " has no field " + std::string(fieldName) + " to check");
}

template <class T>
template <class Base>
TypeBuilder<T>& TypeBuilder<T>::inherits() {
  static_assert(std::is_base_of_v<Base, T>);
  const TypeInfo* base = typeRegistry().find(typeid(Base));
  if (!base) throw std::logic_error("register the base class before " + info_.name);
  info_.base = base;
  // Owners are passed as void*: adjust the pointer from T to Base for inherited accessors.
  for (const FieldInfo& f : base->fields) {
    FieldInfo copy = f;
    copy.save = [s = f.save](const void* owner, SaveContext& ctx) {
      return s(static_cast<const Base*>(static_cast<const T*>(owner)), ctx);
    };
    copy.load = [l = f.load](void* owner, const Json& j, LoadContext& ctx) {
      l(static_cast<Base*>(static_cast<T*>(owner)), j, ctx);
    };
    if (f.check)
      copy.check = [c = f.check](const void* owner) { return c(static_cast<const Base*>(static_cast<const T*>(owner))); };
    info_.fields.push_back(std::move(copy));
  }
  for (const OperationInfo& op : base->operations)
    info_.operations.push_back({op.name, [c = op.call](void* owner) {
                                  c(static_cast<Base*>(static_cast<T*>(owner)));
                                }});
  return *this;
}

template <class T>
const TypeInfo& TypeRegistry::component(std::string name) {
  static_assert(std::is_base_of_v<Component, T>);
  TypeInfo& info = add(std::move(name), TypeKind::Component, typeid(T));
  info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  TypeBuilder<T> builder(info);
  T::describe(builder);
  return info;
}

template <class T>
const TypeInfo& TypeRegistry::abstractComponent(std::string name) {
  static_assert(std::is_base_of_v<Component, T>);
  TypeInfo& info = add(std::move(name), TypeKind::Component, typeid(T));
  TypeBuilder<T> builder(info);
  T::describe(builder);
  return info;
}

template <class R>
const TypeInfo& TypeRegistry::record(std::string name) {
  TypeInfo& info = add(std::move(name), TypeKind::Record, typeid(R));
  TypeBuilder<R> builder(info);
  detail::describe(builder);
  return info;
}

template <class E>
const TypeInfo& TypeRegistry::enumeration(std::string name, std::vector<std::pair<std::string, E>> values) {
  TypeInfo& info = add(std::move(name), TypeKind::Enum, typeid(E));
  for (auto& [n, v] : values) info.enumValues.emplace_back(std::move(n), static_cast<int64_t>(v));
  return info;
}

template <class T>
Json FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>>::save(const Ref<T>& v,
                                                                                  SaveContext& ctx) {
  if (!v) return Json();
  return ctx.pathOf(&v->object()) + ":" + v->type().name;
}

template <class T>
void FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>>::load(Ref<T>& v, const Json& j,
                                                                                  LoadContext& ctx) {
  v = nullptr;
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
  if (!j.is_string()) detail::throwWrongType(j, "a component path \"/Object/Path:Type\"");
  const std::string text = j.get<std::string>();
  const std::string typeName = detail::componentRefType(text);
  const std::string path = detail::objectRefPath(text);
  Object* self = ctx.self;
  Ref<T>* target = &v;
  ctx.defer([&ctx, target, self, path, typeName, text]() -> std::string {
    std::string error;
    Object* o = ctx.resolvePath(path, self, error);
    if (!o) return error;
    for (const auto& c : o->components()) {
      auto* t = dynamic_cast<T*>(c.get());
      if (t && (typeName.empty() || c->type().isA(typeName))) {
        *target = t;
        return {};
      }
    }
    return "\"" + text + "\": the object has no such component";
  });
}

}  // namespace ravo
