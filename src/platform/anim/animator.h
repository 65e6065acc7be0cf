// Animator: plays an animator controller (animation_data.h) on its object and its children.
//
// Life cycle: the host makes one AnimationSystem per world (animation_system.h); it reads the
// files and advances every active, enabled Animator once a frame in step 4 of the frame order,
// after all onFrame handlers, sequences and scheduled calls. So, in frame N:
//   - onFrame handlers see the state, normalized time and pose as they were at the end of
//     frame N-1's advance; parameters they set count in frame N's advance;
//   - onAfterUpdates handlers (and cameras) see frame N's values;
//   - play() takes effect at once: state and normalized time read back at once, the pose follows
//     at the next advance.
// The controller is opened in the animator's onFirstFrame (so frame handlers of its first frame
// read the default state at 0); a missing or broken file is logged once and the animator stays
// still.
//
// Normalized time: 0 when a state starts, 1 at the end of one play of its clip, growing past 1
// (1.5 is half-way through the second play) when the clip loops; held at 1 when it doesn't.
// During a transition the current state is still the source; nextState() names the destination,
// which becomes current when the blend ends; a transition runs to its end before another can
// start. A transition at exit time starts at the exact moment
// the source crosses it: the rest of that frame's step is already played by the destination, so
// right after a cut from Idle at exitTime 0.9, the destination's normalized time is
// (step left after the crossing, s) * speed / (its clip's length).
//
// Blend states (animation_data.h) weigh their clips by the parameters' values at each advance;
// the blend's normalized time moves at speed / (the weighted mean of the clips' lengths), and
// every clip plays at that same normalized time, so walk and run strides stay in step.
//
// Root motion: with applyRootMotion, the animation of the object's own position and rotation
// (curves with path "") does not set them; each advance its change is handed to a
// RootMotionReceiver on the same object, which applies it (a character controller moves by it),
// or, with none, added to the object's placement. Only the first layer gives root motion.
//
// Sections: root motion, animator.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_data.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

// ============================================================================ root motion

struct RootMotion {
  Vec3 deltaPosition;   // world, metres, this advance
  Quat deltaRotation;   // turn about the object's own axes, this advance
  float seconds = 0;    // the advance's step
};

// Implemented by a component that applies its object's root motion itself.
class RootMotionReceiver {
 public:
  virtual ~RootMotionReceiver() = default;
  virtual void onRootMotion(const RootMotion& motion) = 0;
};

// ============================================================================ animator

class Animator : public Component {
 public:
  ControllerRef controller;     // content/controllers/NAME.json
  bool applyRootMotion = false;
  float speed = 1;              // times every state's speed; 0 (or less) freezes
  // The child the clips' part paths start from ("Figure": "Hips" animates "Figure/Hips"), so
  // one set of clips poses every figure however deep it sits; "" = this object. Curves of the
  // object itself (path "") always move this object.
  std::string rig;

  // States, per layer (0 = the first).
  void play(const std::string& state, int layer = 0, float normalizedTime = 0);  // cuts at once
  std::string currentState(int layer = 0) const;   // "" before the controller is open
  std::string nextState(int layer = 0) const;      // "" when not in a transition
  bool isInTransition(int layer = 0) const;
  float normalizedTime(int layer = 0) const;       // of the current state
  float transitionProgress(int layer = 0) const;   // 0..1 of the blend, 0 when none
  void setLayerWeight(int layer, float weight);    // 0..1; the first layer stays at 1
  float layerWeight(int layer) const;
  bool ready() const { return data_ != nullptr; }  // the controller is open

  // Parameters; a wrong name or type is logged and ignored (getters then read 0 / false).
  void setFloat(const std::string& name, float value);
  void setInt(const std::string& name, int value);
  void setBool(const std::string& name, bool value);
  void setTrigger(const std::string& name);        // stays set until a transition uses it
  void resetTrigger(const std::string& name);
  float getFloat(const std::string& name) const;
  int getInt(const std::string& name) const;
  bool getBool(const std::string& name) const;     // also reads triggers

  void advance(float seconds);  // called by AnimationSystem; see the frame timing above

  static void describe(TypeBuilder<Animator>& t);

 protected:
  void onFirstFrame() override { open(); }

 private:
  struct Playing {
    int state = -1;
    double time = 0;            // clip seconds played since the state started (a blend: its normalized time)
  };
  struct LayerState {
    Playing current, next;      // next.state >= 0 while in a transition
    float blendDuration = 0, blendElapsed = 0;  // seconds
    float weight = 1;
  };

  bool open();
  const Layer* layerData(int layer) const;
  const LayerState* layerState(int layer) const;
  int parameter(const std::string& name, ParameterType type, bool triggerToo) const;
  bool holds(const Transition& t) const;
  void consumeTriggers(const Transition& t);
  void start(LayerState& ls, const Transition& t);  // a cut, or the start of a blend
  const Transition* firstReady(const LayerState& ls, const Layer& layer) const;
  double stateRate(const Layer& layer, int state) const;  // clip seconds per second
  float normalized(const Layer& layer, const Playing& p) const;
  double untilExit(const Layer& layer, const Playing& p, const Transition& t) const;  // seconds, <0 never
  void playFor(const Layer& layer, Playing& p, double seconds, float rootWeight);  // moves p on
  // Plays a blend on for up to `remaining` seconds; true when it ended with time left over.
  bool blendFor(const Layer& layer, LayerState& ls, double& remaining, bool root);
  // The exit-time transition of p's state due soonest within `within` seconds (set to when).
  const Transition* soonestExit(const Layer& layer, const Playing& p, double& within) const;
  void advanceLayer(int index, float seconds);
  // A path and property the controller's clips animate, and the object it moves.
  struct Channel {
    PoseKey key;
    Ref<Object> target;         // found at first use, looked for again while there is none
  };
  void bindChannels();          // when the controller opens
  const ClipChannels& channelsOf(const Clip& clip) const;
  // Poses are filled into the animator's own, reused ones: a frame allocates nothing.
  void sampleState(const Layer& layer, const Playing& p, AnimatedPose& out);  // a clip or a blend
  void samplePose(const Layer& layer, const LayerState& ls, AnimatedPose& out);
  const AnimatedPose& layeredPose();    // every layer's pose, blended by the layer weights
  bool poseStill() const;               // the last pose is what sampling would give again
  void applyPose(const AnimatedPose& pose);
  void addRootMotion(const Clip& clip, double from, double to, float weight);
  void deliverRootMotion(float seconds);
  Object* target(Channel& channel);

  std::shared_ptr<const Controller> data_;
  bool failed_ = false;
  std::vector<LayerState> layers_;
  std::vector<float> values_;   // parameter values, by index (bools and triggers 0/1)
  std::vector<Channel> channels_;  // in key order, the order a pose is applied in
  std::vector<std::pair<const Clip*, ClipChannels>> clipChannels_;  // every clip, by address
  AnimatedPose pose_, upper_, next_, motion_;  // layered, a layer above, a transition's, a blend's clip
  std::vector<float> summed_;   // a blend's weight so far, per channel
  mutable std::vector<float> weights_;  // a blend's motions' weights, refilled where needed
  // What pose_ was sampled from, per layer, and whether that alone decides it (no blend state,
  // no transition, no value read from the objects): a held clip (a finished one-shot, a
  // stopped animator) is then not sampled again.
  struct Sampled {
    int state = -1;
    double time = 0;
    float weight = 0;
  };
  std::vector<Sampled> sampled_;
  bool poseKept_ = false;
  Vec3 rootDelta_;              // this advance's root motion, in the object's own frame
  Quat rootTurn_;
};

}  // namespace ravo
