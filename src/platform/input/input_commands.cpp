/*
 * Turns the words of the key, axis, tilt and pointer commands into calls on the world's Input. The
 * handlers parse their words before they touch Input, which is looked up anew for each command,
 * and return JSON describing the result. Failures come as two kinds of exception: UsageError for
 * words that do not fit the command's form, std::runtime_error for a name, pointer state or world
 * that refuses them.
 */
#include "platform/input/input_commands.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/world.h"
#include "platform/input/input.h"

namespace ravo {

namespace {

using Json = nlohmann::json;

// std::stof stops at the first character it cannot use, so the count it used must equal the word's
// length: "1.5x" uses 3 of 4 and is refused. It also accepts "inf" and "nan", which the isfinite
// test turns away.
float parseNumber(const std::string& word, const std::string& what) {
  size_t used = 0;
  float value = 0;
  try {
    value = std::stof(word, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != word.size() || !std::isfinite(value))
    throw UsageError(what + " must be a number, not \"" + word + "\"");
  return value;
}

// The same length test refuses fractions: "2.5" stops after 1 of 3 characters. A value too large
// for int throws inside std::stoi and ends in the same UsageError.
int parseWhole(const std::string& word, const std::string& what) {
  size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(word, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != word.size()) throw UsageError(what + " must be a whole number, not \"" + word + "\"");
  return value;
}

Input& inputOf(World& world) {
  Input* in = world.service<Input>();
  if (!in) throw std::runtime_error("this world has no input");
  return *in;
}

void expectCount(const CommandWords& w, size_t min, size_t max) {
  if (w.size() < min || w.size() > max) throw UsageError();
}

std::string joined(const CommandWords& w, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) out += (i > from ? " " : "") + w[i];
  return out;
}

Json keyCommand(World& world, const CommandWords& w) {
  if (w.size() < 2 || (w[0] != "down" && w[0] != "up")) throw UsageError();
  const std::string name = joined(w, 1, w.size());  // "Left Shift" may come as two words
  Input& in = inputOf(world);
  const bool known = w[0] == "down" ? in.keyDown(name) : in.keyUp(name);
  if (!known) throw std::runtime_error("no key named \"" + name + "\"");
  return {{"key", name}, {"down", w[0] == "down"}};
}

// Asks parseNumber itself, so a word that axisCommand takes for a value cannot be refused when it
// is parsed again.
bool isNumber(const std::string& word) {
  try {
    parseNumber(word, "");
    return true;
  } catch (const UsageError&) {
    return false;
  }
}

Input& axisInput(World& world, const std::string& name) {
  Input& in = inputOf(world);
  if (in.hasAxis(name)) return in;
  std::string known;
  for (const std::string& n : in.axisNames()) known += (known.empty() ? "" : ", ") + n;
  throw std::runtime_error("no axis named \"" + name + "\" (axes: " + known + ")");
}

Json axisState(const Input& in, const std::string& name) {
  return {{"axis", name}, {"value", in.axis(name)}, {"held", in.isHeld(name)}};
}

// The axis name may have spaces ("Mouse X"): a last word that is a number or "release" is the
// action, anything else is part of the name.
Json axisCommand(World& world, const CommandWords& w) {
  if (w.empty()) throw UsageError();
  // A single word is a name even if it looks like an action. "Mouse X 0.5" holds "Mouse X" at 0.5,
  // while "Mouse X" alone only reads that axis.
  const bool acts = w.size() >= 2 && (w.back() == "release" || isNumber(w.back()));
  const std::string name = joined(w, 0, acts ? w.size() - 1 : w.size());
  Input& in = axisInput(world, name);
  if (acts && w.back() == "release") in.releaseAxis(name);
  else if (acts) in.holdAxis(name, parseNumber(w.back(), "the axis value"));
  // Read back from Input after the call, so the reply is Input's own answer and not an echo of the
  // typed value.
  return axisState(in, name);
}

Json tiltCommand(World& world, const CommandWords& w) {
  expectCount(w, 3, 3);
  const Vec3 g{parseNumber(w[0], "X"), parseNumber(w[1], "Y"), parseNumber(w[2], "Z")};
  inputOf(world).deviceTilt(g);
  return {{"tilt", {g.x, g.y, g.z}}};
}

Json pointerCommand(World& world, const CommandWords& w) {
  expectCount(w, 3, 4);
  const Vec2 at{parseNumber(w[1], "X"), parseNumber(w[2], "Y")};
  const int id = w.size() == 4 ? parseWhole(w[3], "ID") : 0;
  Input& in = inputOf(world);
  // Keeps each finger's sequence whole: an ID must be up before "down", and down before "drag" or
  // "up".
  const bool down = in.isTouchDown(id);
  if (w[0] == "down") {
    if (down) throw std::runtime_error("pointer " + std::to_string(id) + " is already down");
    in.touchDown(id, at);
  } else if (w[0] == "drag" || w[0] == "up") {
    if (!down) throw std::runtime_error("pointer " + std::to_string(id) + " is not down");
    w[0] == "drag" ? in.touchMoved(id, at) : in.touchUp(id, at);
  } else {
    throw UsageError();
  }
  return {{"pointer", id}, {"change", w[0]}, {"position", {at.x, at.y}}};
}

}  // namespace

void addInputCommands(CommandTable& commands, World& world) {
  // The handlers keep this pointer, so the world must outlive any running of these commands.
  World* w = &world;
  commands.add("key", "key down|up NAME", [w](const ConsoleArgs& a) { return keyCommand(*w, a.arguments()); });
  commands.add("axis", "axis NAME [VALUE | release]",
               [w](const ConsoleArgs& a) { return axisCommand(*w, a.arguments()); });
  commands.add("tilt", "tilt X Y Z", [w](const ConsoleArgs& a) { return tiltCommand(*w, a.arguments()); });
  commands.add("pointer", "pointer down|drag|up X Y [ID]",
               [w](const ConsoleArgs& a) { return pointerCommand(*w, a.arguments()); });
}

}  // namespace ravo
