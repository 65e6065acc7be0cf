// Animation files: key-framed clips and animator controllers (state machines), as read from
// content/clips/NAME.json and content/controllers/NAME.json.
//
// A clip:
//   {"length": 1.0, "loop": true,
//    "curves": [{"path": "Body/Wheel", "property": "rotation", "interpolation": "smooth",
//                "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [360, 0, 0]}]}]}
//   path      child of the animated object ("A/B"), "" for the object itself (its root)
//   property  "position" | "rotation" (Euler degrees) | "scale": [x, y, z], local;
//             "active": true/false (steps, no blending)
//   interpolation  "linear" (default) or "smooth" (eased in and out at every key)
//   times are seconds from 0 to length, in rising order.
//
// A controller:
//   {"parameters": [{"name": "Speed", "type": "float", "default": 0},
//                   {"name": "Jump", "type": "trigger"}],          types: float, int, bool, trigger
//    "layers": [{"name": "Base", "weight": 1, "defaultState": "Idle",
//                "states": [{"name": "Idle", "clip": "Idle", "speed": 1}],
//                "transitions": [{"from": "Idle", "to": "Walk", "exitTime": 0.9, "duration": 0.25,
//                                 "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]}],
//                "anyState": [{"to": "Fall", "conditions": [{"parameter": "Jump", "mode": "if"}]}]}]}
//   modes: "if" / "ifNot" (bool, trigger), "greater" / "less" / "equals" / "notEqual" (float, int)
//   exitTime  normalized time of the source at which the transition may go (omitted: any time);
//             below 1 on a looping clip it comes back each loop (0.9, 1.9, ...)
//   duration  seconds of blending from the source to the destination (0: a cut)
// A state may play a blend instead of one clip (not both):
//   {"name": "Grounded", "blend": {"parameters": ["Forward", "Turn"],
//                                  "motions": [{"clip": "Idle", "thresholds": [0, 0]}, ...]}}
//   parameters  one or two float parameters
//   motions     a clip each, at one threshold per parameter; with two parameters they fill the
//               whole grid (every first threshold with every second). Along each parameter the
//               thresholds, in the order they first appear, must rise.
//   Each motion's weight is the product of its linear weights along each parameter (held at
//   the end thresholds), so the weights add up to 1. All motions share one normalized time,
//   the blend's, whose length is the weighted mean of the clips' lengths: strides stay in step.
//   A value that only some motions animate is their weighted mean. Root motion blends too.
// The first layer's weight is always 1. A transition needs conditions, an exit time or both.
//
// Reading throws ContentError naming the file and what is wrong.
// Sections: clips, controllers, reading.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/math.h"

namespace ravo {

// ============================================================================ clips

enum class AnimatedProperty { Position, Rotation, Scale, Active };
enum class Interpolation { Linear, Smooth };

struct Key {
  float time = 0;   // seconds
  Vec3 value;       // position m, rotation Euler degrees, scale; active: x is 1 or 0
};

struct Curve {
  std::string path;                  // "" = the animated object itself
  AnimatedProperty property = AnimatedProperty::Position;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<Key> keys;             // at least one, rising times
  Vec3 sample(float time) const;     // held before the first key and after the last
};

// One animated value of a pose: a channel, named by path and property.
struct PoseKey {
  std::string path;
  AnimatedProperty property;
  bool operator<(const PoseKey& o) const {
    return path != o.path ? path < o.path : property < o.property;
  }
  bool operator==(const PoseKey& o) const { return property == o.property && path == o.path; }
};
struct PoseValue {
  Vec3 vector;       // position, scale
  Quat rotation;     // rotation
  bool active = true;
};
// A pose over a fixed list of channels (an animator's, see Animator): a value per channel and
// whether the pose animates it. Kept and refilled, so sampling allocates nothing.
struct AnimatedPose {
  std::vector<PoseValue> values;
  std::vector<uint8_t> animated;     // 1 where `values` holds this pose's value
  void clear(size_t channels);       // no channel animated
};
// For each curve of a clip, in order, the channel it writes.
using ClipChannels = std::vector<uint32_t>;

struct Clip {
  std::string name;
  float length = 1;  // seconds, > 0
  bool loop = false;
  std::vector<Curve> curves;

  float wrap(double time) const;     // clip time: repeated when looping, else held in 0..length
  // Sets each curve's channel (`channels`) of `out` to its value at `time`.
  void sample(double time, const ClipChannels& channels, AnimatedPose& out) const;
  const Curve* rootPosition() const; // the curve of the object's own position, if any
  const Curve* rootRotation() const;
};

// ============================================================================ controllers

enum class ParameterType { Float, Int, Bool, Trigger };
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct ParameterInfo {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultValue = 0;            // bools and triggers: 0 or 1
};

struct Condition {
  int parameter = 0;                 // index into Controller::parameters
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct Transition {
  int to = 0;                        // state index in the layer
  std::vector<Condition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;                // normalized time of the source
  float duration = 0;                // seconds of blending
};

// A clip of a blend, at its place on each of the blend's parameters.
struct Motion {
  std::shared_ptr<const Clip> clip;
  std::vector<float> thresholds;     // one per parameter of the blend
};

// Clips blended by one or two float parameters (see the file formats above).
struct Blend {
  std::vector<int> parameters;       // indices into Controller::parameters
  std::vector<Motion> motions;
  std::vector<std::vector<float>> axes;  // per parameter, its distinct thresholds, rising
  // Each motion's weight for the parameters' values (indexed like Controller::parameters), into
  // `out` (one per motion), so a caller keeping it allocates once.
  void weights(const std::vector<float>& values, std::vector<float>& out) const;
  double length(const std::vector<float>& weights) const;  // seconds of one play
  bool loops() const;                // every clip loops
};

struct State {
  std::string name;
  std::shared_ptr<const Clip> clip;
  std::shared_ptr<const Blend> blend;  // instead of a clip
  float speed = 1;                   // >= 0, times the animator's speed
  std::vector<Transition> transitions;  // checked in order
};

struct Layer {
  std::string name;
  float weight = 1;
  int defaultState = 0;
  std::vector<State> states;
  std::vector<Transition> anyState;  // checked before the current state's own
  int stateIndex(const std::string& stateName) const;  // -1 when none
};

struct Controller {
  std::string name;
  std::vector<ParameterInfo> parameters;
  std::vector<Layer> layers;         // at least one
  int parameterIndex(const std::string& parameterName) const;  // -1 when none
};

// ============================================================================ reading

// Parse clip / controller documents; `clipSource` gives the clips a controller names.
Clip readClip(const std::string& name, const Json& document);
using ClipSource = std::function<std::shared_ptr<const Clip>(const std::string& name)>;
Controller readController(const std::string& name, const Json& document, const ClipSource& clips);

}  // namespace ravo
