/*
 * Reads and writes field values as JSON and keeps the table of registered types. Loading a record
 * looks up each JSON key in its TypeInfo and hands the value to that field's codec; a bad value
 * throws FieldError, which gains the field's name at each level it passes. Object references have
 * only their JSON type checked at that point: the path is resolved later by a deferred link, which
 * reports failure as returned text.
 */
#include "platform/core/reflection.h"

#include <charconv>

namespace ravo {

std::string jsonExcerpt(const Json& value, size_t limit) {
  // The replace handler keeps invalid UTF-8 from throwing while an error message is being built.
  std::string shown = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  // The dots count towards the limit: at 60, a 100-byte dump becomes 57 bytes plus "...".
  if (shown.size() > limit) shown = shown.substr(0, limit > 3 ? limit - 3 : 0) + "...";
  return shown;
}

namespace detail {

[[noreturn]] void throwWrongType(const Json& value, std::string_view expected) {
  throw FieldError("expected " + std::string(expected) + ", got " + jsonExcerpt(value));
}

float readFloat(const Json& value) {
  if (!value.is_number()) throwWrongType(value, "a number");
  const double d = value.get<double>();
  if (!std::isfinite(d)) throw FieldError("the number is not finite");
  // 1e39 is finite as a double but beyond the largest float, about 3.4e38, so finiteness is tested
  // again after narrowing.
  const auto f = static_cast<float>(d);
  if (!std::isfinite(f)) throw FieldError("the number " + jsonExcerpt(value) + " is out of range");
  return f;
}

Json floatJson(float value) {
  // Printed as a double, 0.1f shows as 0.10000000149011612; its shortest float spelling reads
  // back as the same float, and as the double a person would expect.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  // to_chars writes no terminating zero; the string copy supplies the one strtod needs.
  return std::strtod(std::string(text, result.ptr).c_str(), nullptr);
}

Json saveVec(const float* v, int n) {
  Json out = Json::array();
  for (int i = 0; i < n; ++i) out.push_back(floatJson(v[i]));
  return out;
}

void loadVec(float* v, int n, const Json& value, const char* expected) {
  if (!value.is_array() || static_cast<int>(value.size()) != n) throwWrongType(value, expected);
  for (int i = 0; i < n; ++i) v[i] = readFloat(value[static_cast<size_t>(i)]);
}

std::string componentRefType(std::string_view path) {
  const size_t colon = path.rfind(':');
  return colon == std::string_view::npos ? std::string() : std::string(path.substr(colon + 1));
}

std::string objectRefPath(std::string_view path) {
  // Without a colon rfind gives npos, and substr then keeps the whole path.
  return std::string(path.substr(0, path.rfind(':')));
}

// Fields whose keys are absent from the JSON keep their current values, while an unknown key is an
// error.
void loadRecordFields(const TypeInfo& info, void* owner, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) throwWrongType(j, "an object of " + info.name + " fields");
  for (const auto& [key, value] : j.items()) {
    const FieldInfo* f = info.field(key);
    if (!f) throw FieldError(info.name + " has no field \"" + key + "\"");
    try {
      f->load(owner, value, ctx);
    } catch (const FieldError& e) {
      // Prefixes build up from the inside out, giving for example "wheels: item 2: radius:
      // expected a number, got true".
      throw FieldError(key + ": " + e.what());
    }
  }
}

}  // namespace detail

void FieldCodec<Ref<Object>>::load(Ref<Object>& v, const Json& j, LoadContext& ctx) {
  v = nullptr;
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
  if (!j.is_string()) detail::throwWrongType(j, "an object path \"/Object/Path\"");
  const std::string path = j.get<std::string>();
  Object* self = ctx.self;
  Ref<Object>* target = &v;
  // The link runs after this call has returned, so the field and ctx must still be at the same
  // addresses then. Path and self are copies, because ctx.self may by then name another object.
  ctx.defer([&ctx, target, self, path]() -> std::string {
    std::string error;
    Object* o = ctx.resolvePath(path, self, error);
    if (!o) return error;
    *target = o;
    return {};
  });
}

// ============================================================================ TypeInfo

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
  for (const FieldInfo& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view operationName) const {
  // Searched from the end so that a subclass's own operation of the same name wins.
  for (auto it = operations.rbegin(); it != operations.rend(); ++it)
    if (it->name == operationName) return &*it;
  return nullptr;
}

bool TypeInfo::isA(std::string_view typeName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t->name == typeName) return true;
  return false;
}

TypeInfo::FieldProblem TypeInfo::fieldProblem(const void* owner) const {
  for (const FieldInfo& f : fields)
    if (f.check)
      if (std::string why = f.check(owner); !why.empty()) return {f.name, std::move(why)};
  return {};
}

Json TypeInfo::saveFields(const void* owner, SaveContext& ctx) const {
  Json out = Json::object();
  for (const FieldInfo& f : fields) out[f.name] = f.save(owner, ctx);
  return out;
}

// ============================================================================ registry

TypeInfo& TypeRegistry::add(std::string name, TypeKind kind, std::type_index cppType) {
  if (byName_.contains(name)) throw std::logic_error("type registered twice: " + name);
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->kind = kind;
  info->cppType = cppType;
  // The maps keep this raw pointer; it stays valid as types_ grows because each TypeInfo has its
  // own heap allocation.
  TypeInfo* raw = info.get();
  types_.push_back(std::move(info));
  // The key comes from raw->name because the name parameter has been moved from.
  byName_.emplace(raw->name, raw);
  byType_.emplace(cppType, raw);
  return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index cppType) const {
  auto it = byType_.find(cppType);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

TypeRegistry& typeRegistry() {
  // Built on the first call, so it exists whenever registration code asks for it.
  static TypeRegistry registry;
  return registry;
}

}  // namespace ravo
