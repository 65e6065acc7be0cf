/*
 * Turns JSON documents into clips and controllers, then evaluates them: curves are sampled into
 * pose channels, and blends weigh their motions by parameter values. Reading resolves every state
 * and parameter name to an index and rejects bad input with a ContentError. The evaluating code
 * relies on those checks and does not repeat them: keys exist and rise, lengths are positive,
 * blend grids are full. Reading order matters, since parameters must be in before layers, and a
 * layer's states before its transitions.
 */
#include "platform/anim/animation_data.h"

#include <algorithm>
#include <cmath>

namespace ravo {

// ============================================================================ clips

Vec3 Curve::sample(float time) const {
  // Needs at least one key, which readCurve ensures. Past these two checks the time lies between
  // the first and last key, so the search below ends inside the list without a bounds test.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  size_t i = 1;
  while (keys[i].time < time) ++i;
  const Key& a = keys[i - 1];
  const Key& b = keys[i];
  // An on/off value has no halfway, so the earlier key's value holds across the gap.
  if (property == AnimatedProperty::Active) return a.value;  // steps
  // The floor keeps two keys that lie extremely close from dividing by almost nothing.
  float t = (time - a.time) / std::max(b.time - a.time, kEpsilon);
  // The slope is 0 at both keys. Between values 0 and 10, a quarter of the way gives t = 0.25 and
  // 2.5 when linear, but t = 0.156 and 1.56 when smooth.
  if (interpolation == Interpolation::Smooth) t = t * t * (3 - 2 * t);
  return lerp(a.value, b.value, t);
}

float Clip::wrap(double time) const {
  // With length 2, time 5 gives 1 here and 2 in the held case below. Negative times count as 0
  // rather than wrapping backwards. The remainder is taken in double, so a long-running time keeps
  // its precision until the cast.
  if (loop) return static_cast<float>(std::fmod(std::max(time, 0.0), static_cast<double>(length)));
  return static_cast<float>(std::clamp(time, 0.0, static_cast<double>(length)));
}

void AnimatedPose::clear(size_t channels) {
  // Old values stay in place and only the flags are reset; Clip::sample resets a value when it
  // first writes to its channel. Reading a value whose flag is 0 therefore gives leftovers of an
  // earlier pose.
  values.resize(channels);
  animated.assign(channels, 0);
}

void Clip::sample(double time, const ClipChannels& channels, AnimatedPose& out) const {
  // A looping clip at exactly one whole play shows its last frame, not its first.
  const float wrapped = wrap(time);
  // With length 2, time 4 wraps to 0 and is sampled at 2, while time 0 itself stays at 0.
  const float t = loop && time > 0 && wrapped == 0 ? length : wrapped;
  for (size_t i = 0; i < curves.size(); ++i) {
    const Curve& c = curves[i];
    const Vec3 v = c.sample(t);
    // Nothing is checked here: `channels` needs an entry for each curve, and `out` must have been
    // sized by clear() to hold them all. Without a clear() between poses, channels of the previous
    // one stay marked as animated.
    const size_t channel = channels[i];
    PoseValue& p = out.values[channel];
    if (!out.animated[channel]) {  // a value's other parts keep their defaults
      p = {};
      out.animated[channel] = 1;
    }
    switch (c.property) {
      case AnimatedProperty::Position:
      case AnimatedProperty::Scale: p.vector = v; break;
      // The Euler angles were interpolated before this conversion, so keys at 0 and 360 degrees
      // make a full turn; as quaternions the two would be the same orientation and nothing would
      // move.
      case AnimatedProperty::Rotation: p.rotation = Quat::fromEuler(v); break;
      case AnimatedProperty::Active: p.active = v.x != 0; break;
    }
  }
}

// The pointer leads into `curves`, so it lasts only as long as the clip and its curve list stay
// unchanged. If several curves match, the first wins.
const Curve* Clip::rootPosition() const {
  for (const Curve& c : curves)
    if (c.path.empty() && c.property == AnimatedProperty::Position) return &c;
  return nullptr;
}

const Curve* Clip::rootRotation() const {
  for (const Curve& c : curves)
    if (c.path.empty() && c.property == AnimatedProperty::Rotation) return &c;
  return nullptr;
}

// ============================================================================ blends

namespace {

// The weight of `threshold` on a line of rising thresholds at `value`: linear between the two
// neighbours of the value, 1 for the end threshold the value lies beyond (a value that is not a
// number counts as the first).
float lineWeight(const std::vector<float>& line, float threshold, float value) {
  // A line with a single threshold is settled by these two checks, with weight 1 for any value.
  if (!(value > line.front())) return threshold == line.front() ? 1.0f : 0.0f;
  if (value >= line.back()) return threshold == line.back() ? 1.0f : 0.0f;
  size_t i = 1;
  while (line[i] < value) ++i;
  const float t = (value - line[i - 1]) / (line[i] - line[i - 1]);
  // Exact comparison of floats works because readBlend stores the same parsed number in the motion
  // and on the axis.
  if (threshold == line[i - 1]) return 1 - t;
  if (threshold == line[i]) return t;
  return 0;
}

}  // namespace

void Blend::weights(const std::vector<float>& values, std::vector<float>& out) const {
  // `values` must cover all parameters of the controller, not just the blend's. With weights 0.75
  // and 0.25 along one parameter and 0.6 and 0.4 along the other, the four motions get 0.45, 0.3,
  // 0.15 and 0.1, which add up to 1 because readBlend insists on a full grid.
  out.resize(motions.size());
  for (size_t i = 0; i < motions.size(); ++i) {
    float w = 1;
    for (size_t a = 0; a < parameters.size(); ++a)
      w *= lineWeight(axes[a], motions[i].thresholds[a], values[static_cast<size_t>(parameters[a])]);
    out[i] = w;
  }
}

double Blend::length(const std::vector<float>& weights) const {
  double sum = 0;
  // Clips of 1 s and 2 s weighted 0.25 and 0.75 give 1.75 s.
  for (size_t i = 0; i < motions.size(); ++i) sum += static_cast<double>(weights[i] * motions[i].clip->length);
  // Weights that are all 0 give one second, so the length is above 0 in every case.
  return sum > 0 ? sum : 1.0;
}

// A single clip that doesn't loop makes the whole blend count as not looping; readTransition then
// refuses exit times past 1.
bool Blend::loops() const {
  for (const Motion& m : motions)
    if (!m.clip->loop) return false;
  return true;
}

int Layer::stateIndex(const std::string& stateName) const {
  // On a layer still being read this sees only the states added so far, which is how readLayer
  // detects a repeated name.
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int Controller::parameterIndex(const std::string& parameterName) const {
  // readController uses this on its half-filled list to detect repeated names, and conditions and
  // blends use it to turn names into indices.
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

// ============================================================================ reading

namespace {

// Reads one document, naming the file and the place in it in every error.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  // Builds messages such as: clip "Walk": curves[2].keys[1]: key times must rise. An empty `where`
  // drops the middle part. It never returns, so callers need no code after it.
  [[noreturn]] void fail(const std::string& where, const std::string& what) const {
    throw ContentError(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
  }
  // The result refers into `j`, so the document must outlive it.
  const Json& need(const Json& j, const char* key, const std::string& where) const {
    if (!j.is_object()) fail(where, "expected an object");
    if (!j.contains(key)) fail(where, std::string("\"") + key + "\" is missing");
    return j.at(key);
  }
  float number(const Json& j, const std::string& where) const {
    if (!j.is_number()) fail(where, "expected a number, not " + jsonExcerpt(j));
    return j.get<float>();
  }
  float number(const Json& j, const char* key, float fallback, const std::string& where) const {
    // The fallback applies only to a missing key; a value that is present but not a number is an
    // error.
    return j.contains(key) ? number(j.at(key), where + "." + key) : fallback;
  }
  std::string text(const Json& j, const std::string& where) const {
    if (!j.is_string()) fail(where, "expected a string, not " + jsonExcerpt(j));
    return j.get<std::string>();
  }
  const Json& list(const Json& j, const char* key, const std::string& where) const {
    // Static, so that a reference can be returned for a missing key. A missing list thus reads as
    // an empty one, and callers that need entries check for that themselves.
    static const Json empty = Json::array();
    if (!j.contains(key)) return empty;
    if (!j.at(key).is_array()) fail(where + "." + key, "expected a list");
    return j.at(key);
  }
  template <class E>
  E choice(const Json& j, const std::string& where, const std::vector<std::pair<const char*, E>>& names) const {
    // Names must match exactly, including case. A miss reports the accepted ones, for example:
    // linear, smooth.
    const std::string s = text(j, where);
    for (const auto& [n, e] : names)
      if (s == n) return e;
    std::string known;
    for (const auto& [n, e] : names) known += (known.empty() ? "" : ", ") + std::string(n);
    fail(where, "\"" + s + "\" is not one of " + known);
  }

 private:
  std::string file_;
};

std::string at(const std::string& where, const char* list, size_t i) {
  // Gives "states[2]" at the top of a document and "layers[0].states[2]" further in.
  return where + (where.empty() ? "" : ".") + list + "[" + std::to_string(i) + "]";
}

Key readKey(const Reader& r, const Json& j, AnimatedProperty property, const std::string& where) {
  Key k;
  k.time = r.number(r.need(j, "time", where), where + ".time");
  const Json& v = r.need(j, "value", where);
  if (property == AnimatedProperty::Active) {
    if (!v.is_boolean()) r.fail(where + ".value", "expected true or false");
    // The flag travels in x so that all curves share one key type; Clip::sample turns it back with
    // a test against 0.
    k.value.x = v.get<bool>() ? 1.0f : 0.0f;
    return k;
  }
  if (!v.is_array() || v.size() != 3) r.fail(where + ".value", "expected [x, y, z]");
  k.value = {r.number(v[0], where), r.number(v[1], where), r.number(v[2], where)};
  return k;
}

Curve readCurve(const Reader& r, const Json& j, float length, const std::string& where) {
  Curve c;
  c.path = j.contains("path") ? r.text(j.at("path"), where + ".path") : "";
  // "." is accepted as another way to write the object itself. It is stored as empty because
  // rootPosition and rootRotation look for an empty path.
  if (c.path == ".") c.path.clear();
  // Read before the keys, since the property decides whether a key's value is a boolean or three
  // numbers.
  c.property = r.choice<AnimatedProperty>(r.need(j, "property", where), where + ".property",
                                          {{"position", AnimatedProperty::Position},
                                           {"rotation", AnimatedProperty::Rotation},
                                           {"scale", AnimatedProperty::Scale},
                                           {"active", AnimatedProperty::Active}});
  if (j.contains("interpolation"))
    c.interpolation = r.choice<Interpolation>(j.at("interpolation"), where + ".interpolation",
                                              {{"linear", Interpolation::Linear}, {"smooth", Interpolation::Smooth}});
  const Json& keys = r.list(j, "keys", where);
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string w = at(where, "keys", i);
    c.keys.push_back(readKey(r, keys[i], c.property, w));
    const float t = c.keys.back().time;
    if (t < 0 || t > length) r.fail(w, "time " + std::to_string(t) + " is outside 0..length");
    // Equal times are refused too: Curve::sample divides by the gap between neighbouring keys.
    if (i > 0 && t <= c.keys[i - 1].time) r.fail(w, "key times must rise");
  }
  if (c.keys.empty()) r.fail(where, "a curve needs at least one key");
  return c;
}

Condition readCondition(const Reader& r, const Json& j, const Controller& c, const std::string& where) {
  Condition k;
  const std::string name = r.text(r.need(j, "parameter", where), where + ".parameter");
  // Looks in the controller being built, so its parameters must all have been read by now.
  k.parameter = c.parameterIndex(name);
  if (k.parameter < 0) r.fail(where, "no parameter named \"" + name + "\"");
  k.mode = r.choice<ConditionMode>(r.need(j, "mode", where), where + ".mode",
                                   {{"if", ConditionMode::If}, {"ifNot", ConditionMode::IfNot},
                                    {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
                                    {"equals", ConditionMode::Equals}, {"notEqual", ConditionMode::NotEqual}});
  const ParameterType type = c.parameters[static_cast<size_t>(k.parameter)].type;
  const bool flag = type == ParameterType::Bool || type == ParameterType::Trigger;
  const bool flagMode = k.mode == ConditionMode::If || k.mode == ConditionMode::IfNot;
  // Bools and triggers go with "if" and "ifNot", floats and ints with the four comparisons; any
  // mix of the two groups is refused.
  if (flag != flagMode) r.fail(where + ".mode", "does not suit the parameter \"" + name + "\"");
  if (type == ParameterType::Trigger && k.mode == ConditionMode::IfNot) r.fail(where + ".mode", "a trigger is only tested with \"if\"");
  k.threshold = r.number(j, "threshold", 0, where);
  return k;
}

Transition readTransition(const Reader& r, const Json& j, const Layer& layer, const Controller& c,
                          const State* from, const std::string& where) {
  Transition t;
  const std::string to = r.text(r.need(j, "to", where), where + ".to");
  // The target is kept as an index, so all states of the layer must be in place and keep their
  // order from here on.
  t.to = layer.stateIndex(to);
  if (t.to < 0) r.fail(where, "no state named \"" + to + "\"");
  const Json& conditions = r.list(j, "conditions", where);
  for (size_t i = 0; i < conditions.size(); ++i)
    t.conditions.push_back(readCondition(r, conditions[i], c, at(where, "conditions", i)));
  // An explicit null means the same as leaving the exit time out.
  if (j.contains("exitTime") && !j.at("exitTime").is_null()) {
    t.hasExitTime = true;
    t.exitTime = r.number(j.at("exitTime"), where + ".exitTime");
    if (t.exitTime < 0) r.fail(where + ".exitTime", "must be 0 or more");
    // A null `from` marks a transition from any state: with no fixed source there is no clip to
    // measure a normalized time on.
    if (!from) r.fail(where + ".exitTime", "transitions from any state have no exit time");
    // Normalized time 1 is the end of one play, so 1.5 can be reached only by looping. A state
    // with neither clip nor blend passes this check.
    if (((from->clip && !from->clip->loop) || (from->blend && !from->blend->loops())) && t.exitTime > 1)
      r.fail(where + ".exitTime", "past 1 on a clip that doesn't loop never comes");
  }
  if (!t.hasExitTime && t.conditions.empty()) r.fail(where, "needs conditions, an exit time or both");
  t.duration = r.number(j, "duration", 0, where);
  if (t.duration < 0) r.fail(where + ".duration", "must be 0 or more");
  return t;
}

std::shared_ptr<const Clip> namedClip(const Reader& r, const ClipSource& clips, const Json& name,
                                      const std::string& where) {
  // A failure inside the clip's own file is reported again with the place in the controller that
  // named it, so the message shows both. Exceptions of other types pass through unchanged.
  try {
    return clips(r.text(name, where));
  } catch (const ContentError& e) {
    r.fail(where, e.what());
  }
}

std::shared_ptr<const Blend> readBlend(const Reader& r, const Json& j, const Controller& c, const ClipSource& clips,
                                       const std::string& where) {
  auto b = std::make_shared<Blend>();
  const Json& parameters = r.list(j, "parameters", where);
  if (parameters.empty() || parameters.size() > 2) r.fail(where + ".parameters", "a blend needs one or two parameters");
  for (size_t i = 0; i < parameters.size(); ++i) {
    const std::string w = where + ".parameters[" + std::to_string(i) + "]";
    const std::string name = r.text(parameters[i], w);
    const int index = c.parameterIndex(name);
    if (index < 0) r.fail(w, "no parameter named \"" + name + "\"");
    if (c.parameters[static_cast<size_t>(index)].type != ParameterType::Float)
      r.fail(w, "the parameter \"" + name + "\" is not a float");
    b->parameters.push_back(index);
  }
  b->axes.resize(b->parameters.size());
  const Json& motions = r.list(j, "motions", where);
  for (size_t i = 0; i < motions.size(); ++i) {
    const std::string w = at(where, "motions", i);
    Motion m;
    m.clip = namedClip(r, clips, r.need(motions[i], "clip", w), w + ".clip");
    const Json& thresholds = r.need(motions[i], "thresholds", w);
    if (!thresholds.is_array() || thresholds.size() != b->parameters.size())
      r.fail(w + ".thresholds", "expected one number per parameter of the blend");
    for (size_t a = 0; a < thresholds.size(); ++a) {
      const float t = r.number(thresholds[a], w + ".thresholds");
      std::vector<float>& axis = b->axes[a];
      // Motions of a grid repeat thresholds, so only a new one extends the axis, and it must
      // exceed the last. Motions at (0, 0), (0, 1), (1, 0), (1, 1) give both axes 0, 1; starting
      // with 1 and then naming 0 fails.
      if (std::find(axis.begin(), axis.end(), t) == axis.end()) {
        if (!axis.empty() && t < axis.back())
          r.fail(w + ".thresholds", "thresholds of \"" + c.parameters[static_cast<size_t>(b->parameters[a])].name +
                                        "\" must increase");
        axis.push_back(t);
      }
      m.thresholds.push_back(t);
    }
    for (const Motion& o : b->motions)
      if (o.thresholds == m.thresholds) r.fail(w + ".thresholds", "a second motion at the same thresholds");
    b->motions.push_back(std::move(m));
  }
  if (b->motions.empty()) r.fail(where + ".motions", "a blend needs at least one motion");
  // Three thresholds by two need six motions. As repeated places were refused above, an equal
  // count proves that each cell is filled; a gap would make the weights add up to less than 1 near
  // it.
  size_t cells = 1;
  for (const auto& axis : b->axes) cells *= axis.size();
  if (cells != b->motions.size()) r.fail(where + ".motions", "the motions leave gaps in the grid of thresholds");
  return b;
}

Layer readLayer(const Reader& r, const Json& j, const Controller& c, const ClipSource& clips, const std::string& where) {
  Layer layer;
  layer.name = j.contains("name") ? r.text(j.at("name"), where + ".name") : "";
  // Values outside 0..1 are pulled to the nearer end rather than refused.
  layer.weight = clamp01(r.number(j, "weight", 1, where));
  // All states are read before any transition, so a transition may lead to a state listed later.
  const Json& states = r.list(j, "states", where);
  for (size_t i = 0; i < states.size(); ++i) {
    const std::string w = at(where, "states", i);
    State s;
    s.name = r.text(r.need(states[i], "name", w), w + ".name");
    if (layer.stateIndex(s.name) >= 0) r.fail(w, "a second state named \"" + s.name + "\"");
    // A null clip counts as none, and a state may have neither clip nor blend.
    if (states[i].contains("clip") && !states[i].at("clip").is_null()) {
      s.clip = namedClip(r, clips, states[i].at("clip"), w + ".clip");
    }
    if (states[i].contains("blend")) {
      if (s.clip) r.fail(w, "a state plays a clip or a blend, not both");
      s.blend = readBlend(r, states[i].at("blend"), c, clips, w + ".blend");
    }
    s.speed = r.number(states[i], "speed", 1, w);
    if (s.speed < 0) r.fail(w + ".speed", "must be 0 or more");
    layer.states.push_back(std::move(s));
  }
  if (layer.states.empty()) r.fail(where, "a layer needs at least one state");
  // Left out, the default is index 0, the first state in the list.
  if (j.contains("defaultState")) {
    const std::string name = r.text(j.at("defaultState"), where + ".defaultState");
    layer.defaultState = layer.stateIndex(name);
    if (layer.defaultState < 0) r.fail(where + ".defaultState", "no state named \"" + name + "\"");
  }
  const Json& transitions = r.list(j, "transitions", where);
  for (size_t i = 0; i < transitions.size(); ++i) {
    const std::string w = at(where, "transitions", i);
    const std::string fromName = r.text(r.need(transitions[i], "from", w), w + ".from");
    const int from = layer.stateIndex(fromName);
    if (from < 0) r.fail(w, "no state named \"" + fromName + "\"");
    // This reference stays valid because no state is added to the layer any more. Each state
    // receives its transitions in file order, which is the order they are checked in.
    State& source = layer.states[static_cast<size_t>(from)];
    source.transitions.push_back(readTransition(r, transitions[i], layer, c, &source, w));
  }
  const Json& any = r.list(j, "anyState", where);
  for (size_t i = 0; i < any.size(); ++i)
    layer.anyState.push_back(readTransition(r, any[i], layer, c, nullptr, at(where, "anyState", i)));
  return layer;
}

}  // namespace

Clip readClip(const std::string& name, const Json& document) {
  const Reader r("clip \"" + name + "\"");
  Clip clip;
  clip.name = name;
  // Comes before the curves, whose key times are checked against it. Clip::wrap also takes a
  // remainder by this length, so 0 must not get through.
  clip.length = r.number(r.need(document, "length", ""), "length");
  if (!(clip.length > 0)) r.fail("length", "must be more than 0 seconds");
  if (document.contains("loop")) {
    if (!document.at("loop").is_boolean()) r.fail("loop", "expected true or false");
    clip.loop = document.at("loop").get<bool>();
  }
  const Json& curves = r.list(document, "curves", "");
  for (size_t i = 0; i < curves.size(); ++i) clip.curves.push_back(readCurve(r, curves[i], clip.length, at("", "curves", i)));
  return clip;
}

Controller readController(const std::string& name, const Json& document, const ClipSource& clips) {
  const Reader r("controller \"" + name + "\"");
  Controller c;
  c.name = name;
  // Parameters come first because the conditions and blends inside the layers look them up by
  // name.
  const Json& parameters = r.list(document, "parameters", "");
  for (size_t i = 0; i < parameters.size(); ++i) {
    const std::string w = at("", "parameters", i);
    ParameterInfo p;
    p.name = r.text(r.need(parameters[i], "name", w), w + ".name");
    if (c.parameterIndex(p.name) >= 0) r.fail(w, "a second parameter named \"" + p.name + "\"");
    p.type = r.choice<ParameterType>(r.need(parameters[i], "type", w), w + ".type",
                                     {{"float", ParameterType::Float}, {"int", ParameterType::Int},
                                      {"bool", ParameterType::Bool}, {"trigger", ParameterType::Trigger}});
    if (parameters[i].contains("default")) {
      const Json& d = parameters[i].at("default");
      // Parameters of every type keep their default in one float, so true and false become 1 and
      // 0.
      p.defaultValue = d.is_boolean() ? (d.get<bool>() ? 1.0f : 0.0f) : r.number(d, w + ".default");
    }
    c.parameters.push_back(p);
  }
  const Json& layers = r.list(document, "layers", "");
  for (size_t i = 0; i < layers.size(); ++i) c.layers.push_back(readLayer(r, layers[i], c, clips, at("", "layers", i)));
  if (c.layers.empty()) r.fail("layers", "a controller needs at least one layer");
  // Overrides whatever weight the file gives the first layer, though a weight that isn't a number
  // has already failed in readLayer.
  c.layers[0].weight = 1;
  return c;
}

}  // namespace ravo
