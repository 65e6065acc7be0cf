/*
 * Runs a text script against a live world and answers with one JSON object per output line. Calls
 * to pump() drive it: each executes script lines until a command sets a wait, the script ends or
 * something fails, and a later call resumes it. Commands are functions in a table; they return a
 * value to reply with or throw, and execute() turns what they throw into an error line that ends
 * the script. Log lines arrive through a sink, go to the same output and are kept for a while so
 * that a wait can search them.
 */
#include "app/console.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/stored_preferences.h"

namespace ravo {

namespace {

// Field writes from the console resolve references against the live world at once.
class LiveLoadContext final : public LoadContext {
 public:
  explicit LiveLoadContext(World& world) : world_(world) {}
  Object* resolvePath(std::string_view path, Object* from, std::string& error) override {
    return resolveObjectPath(world_.roots(), path, from, error);
  }
  bool assetExists(AssetKind kind, std::string_view name) override { return world_.content().exists(kind, name); }
  // Links at once instead of queueing, as the objects being referred to already exist. A non-empty
  // text from the link is an error and becomes a FieldError, the type the set command catches.
  void defer(std::function<std::string()> link) override {
    const std::string error = link();
    if (!error.empty()) throw FieldError(error);
  }

 private:
  World& world_;
};

// Lets get and set write a reference to an object as its path in the live world.
class WorldSaveContext final : public SaveContext {
 public:
  explicit WorldSaveContext(const World& world) : world_(world) {}
  std::string pathOf(const Object* target) override { return world_.pathOf(target); }

 private:
  const World& world_;
};

// Reads three floats starting at x, so it relies on x, y and z lying next to each other in Vec3.
Json vec(const Vec3& v) { return detail::saveVec(&v.x, 3); }

// Equal JSON, with numbers allowed to differ by `tolerance`.
bool closeEnough(const Json& a, const Json& b, double tolerance) {
  // The tolerance applies to each number on its own, at any depth: with 0.01, [1, 2] matches
  // [1.005, 2], but not [1, 2, 0]. An integer and a float compare by value, so 7 equals 7.0.
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= tolerance;
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!closeEnough(a[i], b[i], tolerance)) return false;
    return true;
  }
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    // With the sizes equal, finding each key of a in b is enough to prove that both have the same
    // keys.
    for (const auto& [k, v] : a.items())
      if (!b.contains(k) || !closeEnough(v, b[k], tolerance)) return false;
    return true;
  }
  return a == b;
}

Json parseJsonArgument(const std::string& text) {
  // Checked before parsing. closeEnough() recurses one level for each level of nesting, so this
  // limit also bounds its depth.
  if (tooDeepAt(text) != std::string_view::npos)
    throw ConsoleError("not JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  try {
    return Json::parse(text);
  } catch (const Json::parse_error&) {
    // A longer text is cut to 57 characters and three dots, 60 in all.
    throw ConsoleError("not JSON: " + (text.size() > 60 ? text.substr(0, 57) + "..." : text));
  }
}

// Numbers are written in decimal: strtod alone would also take "0x10", "inf" and "nan".
double parseNumber(const std::string& text, const char* what) {
  const bool decimal = text.find_first_not_of("0123456789+-.eE") == std::string::npos;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // Each test stops something the others let through: an empty text leaves end on the terminator,
  // "1-2" has permitted characters but stops strtod at the minus, and "1e999" reads in full but as
  // infinity.
  if (text.empty() || !decimal || *end != '\0' || !std::isfinite(v))
    throw UsageError(std::string("bad ") + what + " (a decimal number): " + text);
  return v;
}

// A whole number in decimal digits, from `low` to `high`.
int64_t parseWhole(const std::string& text, const char* what, int64_t low, int64_t high) {
  const size_t digits = text.starts_with('-') ? 1 : 0;
  int64_t v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  // A lone "-" fails because no digit follows it, and "12a" and "+5" fail the digit search.
  // "99999999999999999999" passes here but is refused through the range error from from_chars.
  const bool whole = text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
  if (!whole || error != std::errc() || end != text.data() + text.size() || v < low || v > high)
    throw UsageError(std::string(what) + " must be a whole number in decimal digits from " + std::to_string(low) +
                       " to " + std::to_string(high) + ", not " + (text.size() > 40 ? text.substr(0, 37) + "..." : text));
  return v;
}

}  // namespace

// ============================================================================ life cycle

Console::Console(World& world, std::istream& in, std::ostream& out) : world_(world), in_(in), out_(out) {
  // The line is written first and then remembered in recentLog_, which "wait log" searches. The
  // sink uses out_ and world_, so both must outlive the console.
  logSink_ = addLogSink([this](LogLevel level, std::string_view text) {
    write({{"type", "log"}, {"level", logLevelName(level)}, {"text", std::string(text)}});
    recentLog_.emplace_back(text);
  });
  addEngineCommands();
}

// The sink holds a bare this, so it has to be removed before the console is gone.
Console::~Console() { removeLogSink(logSink_); }

void Console::write(Json line) {
  // Ordered keys, so every line starts with its type, frame and time; time to the microsecond.
  nlohmann::ordered_json out;
  out["type"] = line["type"];
  out["frame"] = world_.clock().frame;
  // A time of 1.23456789 is written as 1.234568.
  out["t"] = std::round(world_.clock().time * 1e6) / 1e6;
  for (const char* key : {"line", "cmd", "kind", "level"})
    if (line.contains(key)) out[key] = line[key];
  // The remaining keys follow in the order the Json object keeps them. Keys already present are
  // skipped, so a field named "frame" or "t" cannot replace the clock's values.
  for (auto& [k, v] : line.items())
    if (!out.contains(k)) out[k] = std::move(v);
  // Log texts and script lines may hold bytes that are not valid UTF-8. The replace handler
  // substitutes them, where the default one would throw in the middle of a write. The flush lets a
  // reader on the other end see each line as it is made.
  out_ << out.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  out_.flush();
}

// The fields are applied last, so one called "kind" or "type" would replace the event's own.
void Console::event(std::string kind, Json fields) {
  Json line = {{"type", "event"}, {"kind", std::move(kind)}};
  for (auto& [k, v] : fields.items()) line[k] = std::move(v);
  write(std::move(line));
}

// The first failure ends the script: pump() reads nothing more once finished_ is set. No line is
// read during a wait, so a wait that runs out is reported with the number of its own line.
void Console::fail(const std::string& text, const std::string& usage) {
  Json line = {{"type", "error"}, {"line", lineNumber_}, {"text", text}};
  if (!usage.empty()) line["usage"] = usage;
  write(std::move(line));
  finished_ = true;
  exitCode_ = 1;
}

// Blank lines and comments are counted too, which keeps the numbers in replies equal to those in
// the script. Dropping a final carriage return lets scripts with Windows line ends run.
bool Console::nextLine(std::string& line) {
  if (!std::getline(in_, line)) return false;
  ++lineNumber_;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Several lines can run in one call, since only a pending wait or the end of the script leaves the
// loop. Reaching the end of the input finishes the script without touching the exit code.
void Console::pump() {
  while (!finished_) {
    if (waiting() || finished_) return;  // a wait that timed out has failed the script
    std::string line;
    if (!nextLine(line)) {
      finished_ = true;
      return;
    }
    execute(line);
  }
}

bool Console::waiting() {
  // The call that ran "frames 3" takes the first count itself, leaving 2; the next two calls leave
  // 1 and 0, and the third one after it goes on with the script. The log memory is emptied at the
  // last count, before the final frame runs, so lines logged in that frame can still be found by a
  // following "wait log".
  if (wait_.framesLeft > 0) {
    --wait_.framesLeft;
    if (wait_.framesLeft == 0) recentLog_.clear();
    return true;
  }
  if (!wait_.until) return false;
  // Asked before the deadline is looked at, so a condition that comes true just as time runs out
  // still succeeds. Emptying the log memory means that a second "wait log" needs a new line.
  if (wait_.until()) {
    wait_ = {};
    recentLog_.clear();
    return false;
  }
  if (waitClock() >= wait_.deadline) {
    // Copied out first, because resetting wait_ also empties its message.
    const std::string failure = wait_.failure;
    wait_ = {};
    fail(failure);
    return false;
  }
  return true;
}

// Game time stands still while the time scale is 0, so waits would hang in a paused game. This
// adds the real length of paused frames, once per frame however often it is called: 30 paused
// frames of 1/60 s at game time 10 give 10.5. Paused frames in which nobody calls it are not
// counted, so use the difference between two readings within one wait, not the value itself.
double Console::waitClock() {
  const FrameClock& c = world_.clock();
  if (c.frame != pauseCountedFrame_) {
    pauseCountedFrame_ = c.frame;
    if (c.timeScale == 0) pausedSeconds_ += static_cast<double>(c.unscaledDeltaTime);
  }
  return c.time + pausedSeconds_;
}

void Console::waitFor(std::function<bool()> until, double seconds, std::string failure) {
  wait_.until = std::move(until);
  wait_.deadline = waitClock() + seconds;
  wait_.failure = std::move(failure);
}

void Console::execute(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] == '#') return;
  try {
    const ConsoleArgs args = ConsoleArgs::split(line);
    const Json value = commands_.run(args);
    // A discarded value is the sign for "no reply" that commands without a result return. A null
    // value is a real result and is written.
    if (!value.is_discarded()) write({{"type", "reply"}, {"line", lineNumber_}, {"cmd", args[0]}, {"value", value}});
  } catch (const UsageError& e) {
    fail(e.what(), e.usage());
  } catch (const std::exception& e) {
    fail(e.what());
  }
}

// ============================================================================ look-ups

Object* Console::object(const std::string& path) const {
  std::string error;
  Object* o = world_.findByPath(path, &error);
  if (!o) throw ConsoleError(error);
  return o;
}

Component* Console::component(const std::string& pathAndType) const {
  // The last colon divides the two parts, so object names may contain colons: "/A:B:Car" means the
  // component Car on "/A:B".
  const size_t colon = pathAndType.rfind(':');
  if (colon == std::string::npos) throw ConsoleError("expected PATH:Type, got " + pathAndType);
  Object* o = object(pathAndType.substr(0, colon));
  const std::string type = pathAndType.substr(colon + 1);
  Component* c = o->getComponent(type);
  if (!c) throw ConsoleError(world_.pathOf(o) + " has no component " + type);
  return c;
}

// The keys made here are also the property names that objectProperty() accepts, so adding one here
// makes it available to get and expect. A root object has a null parent.
Json Console::objectJson(const Object& o) const {
  Json types = Json::array();
  for (const auto& c : o.components()) types.push_back(c->type().name);
  const Object* parent = o.parent();
  return {{"name", o.name()},
          {"path", world_.pathOf(&o)},
          {"tag", o.tag()},
          {"layer", o.layer()},
          {"active", o.activeSelf()},
          {"activeInHierarchy", o.activeInHierarchy()},
          {"position", vec(o.position())},
          {"rotation", vec(o.eulerAngles())},
          {"localPosition", vec(o.localPosition())},
          {"localRotation", vec(o.localEulerAngles())},
          {"scale", vec(o.localScale())},
          {"parent", parent ? Json(world_.pathOf(parent)) : Json()},
          {"components", types}};
}

Json Console::objectProperty(const std::string& target) const {
  // "/Car" is the whole object; "/Car.position" one of its properties.
  const size_t dot = target.rfind('.');
  const size_t slash = target.rfind('/');
  // The dot must lie in the last part of the path, so "/Lv.1/Car" is read as a whole object. An
  // object whose own name has a dot, such as "/Car.001", is found by the look-up and is not split
  // either.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) && !world_.findByPath(target)) {
    const Json all = objectJson(*object(target.substr(0, dot)));
    const std::string property = target.substr(dot + 1);
    if (!all.contains(property)) throw ConsoleError("an object has no property \"" + property + "\"");
    return all[property];
  }
  return objectJson(*object(target));
}

// Walks the children depth first, leaving out those already destroyed. An object with none to list
// gets no "children" key.
Json Console::treeJson(const Object& o) const {
  Json types = Json::array();
  for (const auto& c : o.components()) types.push_back(c->type().name);
  Json children = Json::array();
  for (const Object* c : o.children())
    if (!c->isDestroyed()) children.push_back(treeJson(*c));
  Json node = {{"name", o.name()}, {"tag", o.tag()}, {"active", o.activeSelf()}, {"components", types}};
  if (!children.empty()) node["children"] = children;
  return node;
}

// ============================================================================ commands

void Console::addEngineCommands() {
  // The count includes the command's own name, so "frames N" needs 2.
  auto needs = [](const ConsoleArgs& a, size_t n) {
    if (a.count() != n) throw UsageError("wrong number of arguments");
  };

  commands_.add("help", "help", [this](const ConsoleArgs&) { return commands_.usages(); });
  commands_.add("frames", "frames N", [this, needs](const ConsoleArgs& a) {
    needs(a, 2);
    wait_.framesLeft = static_cast<int>(parseWhole(a[1], "the frame count", 0, INT32_MAX));
    return Json(Json::value_t::discarded);
  });
  commands_.add("seconds", "seconds S", [this, needs](const ConsoleArgs& a) {
    needs(a, 2);
    const double s = parseNumber(a[1], "seconds");
    if (s < 0) throw ConsoleError("seconds must be >= 0");
    // The small allowance absorbs rounding in the summed frame times, which could otherwise cost
    // one frame more.
    const double until = waitClock() + s - 1e-9;
    waitFor([this, until] { return waitClock() >= until; }, s + 1.0, "seconds: game time did not advance");
    return Json(Json::value_t::discarded);
  });
  commands_.add("wait", "wait scene NAME S | wait log \"TEXT\" S", [this, needs](const ConsoleArgs& a) {
    needs(a, 4);
    const double s = parseNumber(a[3], "seconds");
    // Copied because the condition below is kept in wait_ and outlives this call and its
    // arguments.
    const std::string what = a[2];
    if (a[1] == "scene") {
      // The name alone is not enough: a load still in progress keeps the script waiting.
      waitFor([this, what] { return world_.sceneName() == what && !world_.loadingScene(); }, s,
              "wait scene " + what + ": still in \"" + world_.sceneName() + "\" after " + a[3] + " s");
    } else if (a[1] == "log") {
      // Matches lines logged since the script last ran frames, so `call` then `wait log` works.
      waitFor([this, what] {
            for (const std::string& l : recentLog_)
              if (l.find(what) != std::string::npos) return true;
            return false;
          },
          s, "wait log: no log line containing \"" + what + "\" within " + a[3] + " s");
    } else {
      throw UsageError("wait what? scene or log");
    }
    return Json(Json::value_t::discarded);
  });
  commands_.add("scene", "scene", [this, needs](const ConsoleArgs& a) {
    needs(a, 1);
    return Json(world_.sceneName());
  });
  commands_.add("load", "load NAME", [this, needs](const ConsoleArgs& a) {
    needs(a, 2);
    if (!world_.loadScene(a[1])) throw ConsoleError("scene \"" + a[1] + "\" did not load (see the log)");
    return Json(world_.sceneName());
  });
  commands_.add("get", "get PATH | get PATH.property | get PATH:Type | get PATH:Type.field", [this, needs](const ConsoleArgs& a) {
    needs(a, 2);
    const std::string& target = a[1];
    const size_t colon = target.rfind(':');
    if (colon == std::string::npos) return objectProperty(target);
    // Searched for after the colon, so dots in the object's path do no harm:
    // "/Lv.1/Car:Engine.power" gives the component "/Lv.1/Car:Engine" and the field "power". With
    // no dot, substr() takes the whole target.
    const size_t dot = target.find('.', colon);
    WorldSaveContext save(world_);
    Component* c = component(target.substr(0, dot));
    if (dot == std::string::npos) {
      Json fields = c->type().saveFields(c, save);
      // Belongs to the component and not to its described fields, so it is added by hand. Reading
      // or setting it by name is likewise handled before the field look-up.
      fields["enabled"] = c->enabled();
      return fields;
    }
    const std::string fieldName = target.substr(dot + 1);
    if (fieldName == "enabled") return Json(c->enabled());
    const FieldInfo* f = c->type().field(fieldName);
    if (!f) throw ConsoleError(c->type().name + " has no field \"" + fieldName + "\"");
    return f->save(c, save);
  });
  commands_.add("set", "set PATH:Type.field JSON", [this](const ConsoleArgs& a) {
    if (a.count() < 3) throw UsageError("wrong number of arguments");
    const std::string& target = a[1];
    const size_t colon = target.rfind(':');
    // A missing colon is carried over as a missing dot, so one test covers both mistakes.
    const size_t dot = colon == std::string::npos ? colon : target.find('.', colon);
    if (dot == std::string::npos) throw UsageError("expected PATH:Type.field");
    Component* c = component(target.substr(0, dot));
    const std::string fieldName = target.substr(dot + 1);
    // Takes the rest of the line, so JSON with spaces, such as [1, 2, 3], needs no quotes.
    const Json value = parseJsonArgument(a.restFrom(2));
    if (fieldName == "enabled") {
      if (!value.is_boolean()) throw ConsoleError("enabled takes true or false");
      c->setEnabled(value.get<bool>());
      return Json(Json::value_t::discarded);
    }
    const FieldInfo* f = c->type().field(fieldName);
    if (!f) throw ConsoleError(c->type().name + " has no field \"" + fieldName + "\"");
    LiveLoadContext ctx(world_);
    ctx.self = &c->object();
    WorldSaveContext save(world_);
    // Kept in the same form that load() takes, so that a value refused by the check below can be
    // put back.
    const Json before = f->save(c, save);
    try {
      f->load(c, value, ctx);
    } catch (const FieldError& e) {
      throw ConsoleError(c->type().name + "." + fieldName + ": " + e.what());
    }
    // A value outside the field's range is taken back: the component never runs with it.
    if (const auto problem = c->type().fieldProblem(c); !problem.why.empty()) {
      f->load(c, before, ctx);
      throw ConsoleError(c->type().name + "." + problem.field + ": " + problem.why);
    }
    return Json(Json::value_t::discarded);
  });
  commands_.add("place", "place PATH X Y Z [HEADING]", [this](const ConsoleArgs& a) {
    if (a.count() < 5 || a.count() > 6) throw UsageError("wrong number of arguments");
    Object* o = object(a[1]);
    float n[4] = {0, 0, 0, 0};
    for (size_t i = 2; i < a.count(); ++i) {
      const Json v = parseJsonArgument(a[i]);
      if (!v.is_number()) throw ConsoleError("\"" + a[i] + "\" is not a number");
      // The words from index 2 to 5 fill n[0] to n[3], and the count test above keeps the index
      // within the array. "place /Car 1 0 5 90" gives position (1, 0, 5) and heading 90.
      n[i - 2] = v.get<float>();
    }
    // Without a heading the object keeps the rotation it has.
    if (a.count() == 5) o->setPosition({n[0], n[1], n[2]});
    else o->setPositionAndRotation({n[0], n[1], n[2]}, Quat::fromEuler({0, n[3], 0}));
    if (auto* body = o->getComponent<RigidBody>()) {  // placed at rest
      body->setVelocity({});
      body->setAngularVelocity({});
    }
    return Json(Json::value_t::discarded);
  });
  commands_.add("call", "call PATH:Type OPERATION", [this, needs](const ConsoleArgs& a) {
    needs(a, 3);
    Component* c = component(a[1]);
    const OperationInfo* op = c->type().operation(a[2]);
    if (!op) throw ConsoleError(c->type().name + " has no operation \"" + a[2] + "\"");
    op->call(c);
    return Json(Json::value_t::discarded);
  });
  commands_.add("find", "find tag NAME | find type NAME", [this, needs](const ConsoleArgs& a) {
    needs(a, 3);
    std::vector<Object*> found;
    if (a[1] == "tag")
      found = world_.findAllWithTag(a[2]);
    else if (a[1] == "type")
      found = world_.findWithComponentType(a[2]);
    else
      throw UsageError("find what? tag or type");
    Json paths = Json::array();
    for (Object* o : found) paths.push_back(world_.pathOf(o));
    return paths;
  });
  commands_.add("tree", "tree [PATH]", [this](const ConsoleArgs& a) {
    if (a.count() > 2) throw UsageError("wrong number of arguments");
    if (a.count() == 2) return treeJson(*object(a[1]));
    Json list = Json::array();
    for (Object* o : world_.roots()) list.push_back(treeJson(*o));
    return list;
  });
  commands_.add("engine", "engine", [this, needs](const ConsoleArgs& a) {
    needs(a, 1);
    const FrameClock& c = world_.clock();
    Json modules = Json::array();  // in the order every frame phase calls them
    for (const EngineModule* m : world_.modules()) modules.push_back(moduleSlotName(m->slot()));
    return Json{{"qualityLevel", c.qualityLevel},
                {"targetFrameRate", c.targetFrameRate},
                {"vsyncCount", c.vsyncCount},
                {"timeScale", detail::floatJson(c.timeScale)},
                {"paused", world_.pause().holders()},
                {"fixedStep", detail::floatJson(c.fixedStep)},
                {"screen", {{"width", world_.screen().width}, {"height", world_.screen().height}, {"dpi", detail::floatJson(world_.screen().dpi)}}},
                {"scene", world_.sceneName()},
                {"objects", world_.objectCount()},
                {"modules", modules}};
  });
  commands_.add("quality", "quality 0..3", [this, needs](const ConsoleArgs& a) {
    needs(a, 2);
    const double level = parseNumber(a[1], "quality level");
    // Read as a decimal number and then tested for wholeness, so "2.0" is accepted and "1.5" is
    // not.
    if (level != std::floor(level) || level < 0 || level > 3) throw ConsoleError("the quality level is 0, 1, 2 or 3");
    world_.clock().qualityLevel = static_cast<int>(level);
    return Json(Json::value_t::discarded);
  });
  commands_.add("prefs", "prefs | prefs get KEY | prefs set KEY int|string VALUE",
             [this](const ConsoleArgs& a) { return prefsCommand(a); });
  commands_.add("expect", "expect PATH:Type.field JSON [~TOL] | expect PATH.property JSON [~TOL] | expect prefs:KEY JSON", [this](const ConsoleArgs& a) { return expectCommand(a); });
  commands_.add("hash", "hash", [this, needs](const ConsoleArgs& a) {
    needs(a, 1);
    // Room for 16 hexadecimal digits and the terminator. Leading zeros are kept, so 42 becomes
    // "000000000000002a" and two hashes can be compared as plain text.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(world_.digest()));
    return Json(text);
  });
  commands_.add("log", "log \"TEXT\"", [needs](const ConsoleArgs& a) {
    needs(a, 2);
    logInfo(a[1]);
    return Json(Json::value_t::discarded);
  });
  commands_.add("quit", "quit", [this](const ConsoleArgs&) {
    finished_ = true;
    return Json(Json::value_t::discarded);
  });
}

// A key that was never written gives null, while a host without preferences throws. The callers
// depend on the difference: "prefs get" turns null into an error, and expect compares it like any
// other value.
Json Console::storedPreference(const std::string& key) const {
  if (!prefs_) throw ConsoleError("no stored preferences in this host");
  const std::optional<PreferenceKind> kind = prefs_->kindOf(key);
  if (!kind) return Json();
  const bool isInt = *kind == PreferenceKind::Int;
  return {{"key", key}, {"kind", isInt ? "int" : "string"},
          {"value", isInt ? Json(prefs_->readInt(key)) : Json(prefs_->readString(key))}};
}

Json Console::prefsCommand(const ConsoleArgs& a) {
  if (!prefs_) throw ConsoleError("no stored preferences in this host");
  if (a.count() == 1) {
    Json list = Json::array();
    for (const PreferenceEntry& e : prefs_->entries()) list.push_back(storedPreference(e.key));
    return list;
  }
  if (a[1] == "get" && a.count() == 3) {
    Json entry = storedPreference(a[2]);
    if (entry.is_null()) throw ConsoleError("no stored preference \"" + a[2] + "\"");
    return entry;
  }
  if (a[1] == "set" && a.count() >= 5) {
    // A value of several words is taken from the rest of the line, so "prefs set Name string My
    // Car" stores "My Car" without quotes.
    const std::string value = a.count() == 5 ? a[4] : a.restFrom(4);
    if (a[3] == "int") {
      // The limits given to parseWhole() are those of int32_t, so the cast loses nothing.
      prefs_->writeInt(a[2], static_cast<int32_t>(parseWhole(value, "an int value", INT32_MIN, INT32_MAX)));
    } else if (a[3] == "string") {
      prefs_->writeString(a[2], value);
    } else {
      throw UsageError("kind must be int or string");
    }
    return Json(Json::value_t::discarded);
  }
  throw UsageError("bad prefs command");
}

Json Console::expectCommand(const ConsoleArgs& a) {
  if (a.count() < 3) throw UsageError("wrong number of arguments");
  double tolerance = 0;
  std::string expectedText = a.restFrom(2);
  // More than three words are required, so that a "~" word standing alone after the target is read
  // as the expected value and not as a tolerance.
  if (a.count() > 3 && a.words.back().starts_with('~')) {
    tolerance = parseNumber(a.words.back().substr(1), "tolerance");
    // Cuts the JSON from the line between the third word and the tolerance. For "expect
    // /Car.position [1, 0, 5] ~0.01" that is "[1, 0, 5] "; the space left at the end does not
    // disturb the parser.
    expectedText = a.line.substr(a.starts[2], a.starts.back() - a.starts[2]);
  }
  const Json expected = parseJsonArgument(expectedText);
  Json actual;
  if (a[1].starts_with("prefs:")) {  // a key never written is null here
    const Json entry = storedPreference(a[1].substr(6));
    if (!entry.is_null()) actual = entry["value"];
  } else {
    // Runs the get command itself, so expect accepts the same targets and compares what get would
    // print. An unknown object or field therefore throws from there and fails the script as well.
    ConsoleArgs get;
    get.words = {"get", a[1]};
    actual = commands_.run(get);
  }
  if (!closeEnough(actual, expected, tolerance))
    throw ConsoleError("expect " + a[1] + ": wanted " + jsonExcerpt(expected, 200) + ", got " + jsonExcerpt(actual, 200));
  return Json(Json::value_t::discarded);
}

}  // namespace ravo
