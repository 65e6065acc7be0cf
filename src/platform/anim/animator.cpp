/*
 * Plays a controller's layers of states and writes the mixed pose to an object and its children.
 * Opening copies the default states and parameter values and gives each animated path and property
 * a channel, the index the pose arrays share. An advance moves the layers through the step, taking
 * transitions and summing root motion, then samples and mixes their poses, sets them on the
 * objects and hands out the root motion. Parameters steer both the transitions and the blend
 * weights. Scratch poses and weights are members, so a call that refills them wipes what its
 * caller had there.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_system.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ravo {

namespace {

constexpr int kMaxTransitionsPerAdvance = 16;  // guards against conditions that flip back and forth

// The root position at `time` clip seconds played, counting whole loops of a looping clip.
Vec3 rootPositionAt(const Clip& clip, const Curve& curve, double time) {
  if (!clip.loop) return curve.sample(clip.wrap(time));
  // At 5 s of a 2 s loop that moves 3 m a play, floor(5 / 2) = 2 whole plays add 6 m, so the
  // motion doesn't jump back at a loop's end.
  const double loops = std::floor(time / static_cast<double>(clip.length));
  const Vec3 perLoop = curve.sample(clip.length) - curve.sample(0);
  return curve.sample(clip.wrap(time)) + perLoop * static_cast<float>(loops);
}

Quat rootRotationAt(const Curve& curve, float time) { return Quat::fromEuler(curve.sample(time)); }

// The turn of the root from clip second `from` to `to` (to >= from), through loop ends.
Quat rootTurnBetween(const Clip& clip, const Curve& curve, double from, double to) {
  Quat turn;
  const double length = static_cast<double>(clip.length);
  // Each pass turns up to a loop's end and goes on from the next start: 1.5 s to 4.5 s of a 2 s
  // loop is 1.5 to 2, then a whole loop, then 0 to 0.5 in the last line.
  while (clip.loop && std::floor(to / length) > std::floor(from / length)) {
    turn = turn * rootRotationAt(curve, clip.wrap(from)).inverse() * rootRotationAt(curve, clip.length);
    from = (std::floor(from / length) + 1) * length;
    if (from >= to) return turn;  // ended exactly on a loop's end
  }
  return turn * rootRotationAt(curve, clip.wrap(from)).inverse() * rootRotationAt(curve, clip.wrap(to));
}

// The unit of a state's played time: a clip's seconds; a blend's time is its normalized time,
// and a state without either counts as one second long.
double lengthOf(const State& s) { return s.clip ? static_cast<double>(s.clip->length) : 1.0; }

bool loops(const State& s) { return s.clip ? s.clip->loop : s.blend && s.blend->loops(); }

PoseValue blend(const PoseValue& a, const PoseValue& b, float w) {
  PoseValue out;
  out.vector = lerp(a.vector, b.vector, w);
  out.rotation = slerp(a.rotation, b.rotation, w);
  out.active = w >= 0.5f ? b.active : a.active;
  return out;
}

// Adds `pose` into `sum` at `weight`, where `sum` already holds `before` of weight: a running
// weighted mean, so a value only some motions animate is the mean of those.
void accumulate(AnimatedPose& sum, std::vector<float>& before, const AnimatedPose& pose, float weight) {
  for (size_t c = 0; c < pose.values.size(); ++c) {
    if (!pose.animated[c]) continue;
    float& had = before[c];
    if (!sum.animated[c]) {
      sum.values[c] = pose.values[c];
      sum.animated[c] = 1;
    } else {
      // Values 1, 2 and 4 at weights 0.2, 0.3 and 0.5: the second enters at 0.3 / 0.5 = 0.6 and
      // gives 1.6, the third at 0.5 / 1 and gives 2.8, the weighted mean.
      sum.values[c] = blend(sum.values[c], pose.values[c], weight / (had + weight));
    }
    had += weight;
  }
}

// Calls `visit` with every clip the controller plays, once or more.
template <class F>
void forEachClip(const Controller& controller, F&& visit) {
  for (const Layer& layer : controller.layers)
    for (const State& state : layer.states) {
      if (state.clip) visit(*state.clip);
      if (state.blend)
        for (const Motion& m : state.blend->motions) visit(*m.clip);
    }
}

// Where `clip` stands, or would stand, in a list of (clip, channels) sorted by clip.
template <class Entries>
auto entryOf(Entries& entries, const Clip& clip) {
  return std::lower_bound(entries.begin(), entries.end(), &clip,
                          [](const auto& entry, const Clip* c) { return entry.first < c; });
}

}  // namespace

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("controller", &Animator::controller);
  t.field("applyRootMotion", &Animator::applyRootMotion);
  t.field("speed", &Animator::speed);
  t.field("rig", &Animator::rig);
}

// ============================================================================ opening

bool Animator::open() {
  // play, the parameter setters and advance call this too, so whichever comes first opens the
  // controller. Only a failed read sets failed_; without a controller name or the service, the
  // next call tries again.
  if (data_) return true;
  if (failed_ || controller.empty()) return false;
  AnimationSystem* system = world().service<AnimationSystem>();
  if (!system) return false;
  data_ = system->controller(controller.name);
  if (!data_) {
    failed_ = true;
    logError("Animator at " + world().pathOf(&object()) + " stays still: controller \"" + controller.name +
             "\" can't be used");
    return false;
  }
  for (const Layer& layer : data_->layers) {
    LayerState ls;
    ls.current.state = layer.defaultState;
    ls.weight = layer.weight;
    layers_.push_back(ls);
  }
  for (const ParameterInfo& p : data_->parameters) values_.push_back(p.defaultValue);
  bindChannels();
  return true;
}

void Animator::bindChannels() {
  // First gathers each key the clips animate, sorted and without doubles, so that its place is its
  // channel number; then looks up every curve in that list. Clips that animate the same value so
  // share a channel and can be blended.
  std::vector<PoseKey> keys;
  forEachClip(*data_, [&](const Clip& clip) {
    for (const Curve& c : clip.curves) keys.push_back({c.path, c.property});
  });
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  for (PoseKey& k : keys) channels_.push_back({std::move(k), nullptr});
  forEachClip(*data_, [&](const Clip& clip) {
    auto at = entryOf(clipChannels_, clip);
    if (at != clipChannels_.end() && at->first == &clip) return;
    ClipChannels bound;
    for (const Curve& c : clip.curves) {
      const PoseKey key{c.path, c.property};
      auto channel = std::lower_bound(channels_.begin(), channels_.end(), key,
                                      [](const Channel& ch, const PoseKey& k) { return ch.key < k; });
      bound.push_back(static_cast<uint32_t>(channel - channels_.begin()));
    }
    clipChannels_.insert(at, {&clip, std::move(bound)});
  });
  summed_.resize(channels_.size());
}

const ClipChannels& Animator::channelsOf(const Clip& clip) const {
  return entryOf(clipChannels_, clip)->second;  // every clip of the controller was bound when it opened
}

const Layer* Animator::layerData(int layer) const {
  if (!data_ || layer < 0 || layer >= static_cast<int>(data_->layers.size())) return nullptr;
  return &data_->layers[static_cast<size_t>(layer)];
}

const Animator::LayerState* Animator::layerState(int layer) const {
  return layerData(layer) ? &layers_[static_cast<size_t>(layer)] : nullptr;
}

// ============================================================================ states

void Animator::play(const std::string& state, int layer, float normalizedTime) {
  if (!open()) return;
  const Layer* l = layerData(layer);
  const int index = l ? l->stateIndex(state) : -1;
  if (index < 0) {
    logError("Animator at " + world().pathOf(&object()) + ": no state \"" + state + "\" in layer " + std::to_string(layer));
    return;
  }
  LayerState& ls = layers_[static_cast<size_t>(layer)];
  // Normalized time becomes played time: 0.5 in a 2 s clip is 1 s, while in a blend it stays 0.5.
  ls.current = {index, static_cast<double>(normalizedTime) * lengthOf(l->states[static_cast<size_t>(index)])};
  ls.next = {};
  ls.blendElapsed = ls.blendDuration = 0;
}

std::string Animator::currentState(int layer) const {
  const LayerState* ls = layerState(layer);
  return ls ? layerData(layer)->states[static_cast<size_t>(ls->current.state)].name : "";
}

std::string Animator::nextState(int layer) const {
  const LayerState* ls = layerState(layer);
  return ls && ls->next.state >= 0 ? layerData(layer)->states[static_cast<size_t>(ls->next.state)].name : "";
}

bool Animator::isInTransition(int layer) const {
  const LayerState* ls = layerState(layer);
  return ls && ls->next.state >= 0;
}

float Animator::normalizedTime(int layer) const {
  const LayerState* ls = layerState(layer);
  return ls ? normalized(*layerData(layer), ls->current) : 0;
}

float Animator::transitionProgress(int layer) const {
  const LayerState* ls = layerState(layer);
  // The division is by more than 0: start sets next only along with a duration above 0, and both
  // are cleared together.
  return ls && ls->next.state >= 0 ? clamp01(ls->blendElapsed / ls->blendDuration) : 0;
}

void Animator::setLayerWeight(int layer, float weight) {
  if (open() && layer > 0 && layerData(layer)) layers_[static_cast<size_t>(layer)].weight = clamp01(weight);
}

float Animator::layerWeight(int layer) const {
  const LayerState* ls = layerState(layer);
  return ls ? ls->weight : 0;
}

// ============================================================================ parameters

int Animator::parameter(const std::string& name, ParameterType type, bool triggerToo) const {
  if (!data_) return -1;
  const int i = data_->parameterIndex(name);
  const ParameterType actual = i >= 0 ? data_->parameters[static_cast<size_t>(i)].type : type;
  if (i < 0 || (actual != type && !(triggerToo && actual == ParameterType::Trigger))) {
    logError("Animator at " + world().pathOf(&object()) + ": no parameter \"" + name + "\" of that type");
    return -1;
  }
  return i;
}

void Animator::setFloat(const std::string& name, float value) {
  if (!open()) return;
  if (int i = parameter(name, ParameterType::Float, false); i >= 0) values_[static_cast<size_t>(i)] = value;
}

void Animator::setInt(const std::string& name, int value) {
  if (!open()) return;
  // Values of every type share one float list, so conditions compare them all alike; getInt casts
  // back.
  if (int i = parameter(name, ParameterType::Int, false); i >= 0) values_[static_cast<size_t>(i)] = static_cast<float>(value);
}

void Animator::setBool(const std::string& name, bool value) {
  if (!open()) return;
  if (int i = parameter(name, ParameterType::Bool, false); i >= 0) values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

void Animator::setTrigger(const std::string& name) {
  if (!open()) return;
  if (int i = parameter(name, ParameterType::Trigger, false); i >= 0) values_[static_cast<size_t>(i)] = 1;
}

void Animator::resetTrigger(const std::string& name) {
  if (!open()) return;
  if (int i = parameter(name, ParameterType::Trigger, false); i >= 0) values_[static_cast<size_t>(i)] = 0;
}

float Animator::getFloat(const std::string& name) const {
  const int i = parameter(name, ParameterType::Float, false);
  return i >= 0 ? values_[static_cast<size_t>(i)] : 0;
}

int Animator::getInt(const std::string& name) const {
  const int i = parameter(name, ParameterType::Int, false);
  return i >= 0 ? static_cast<int>(values_[static_cast<size_t>(i)]) : 0;
}

bool Animator::getBool(const std::string& name) const {
  const int i = parameter(name, ParameterType::Bool, true);
  return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

// ============================================================================ transitions

bool Animator::holds(const Transition& t) const {
  // Conditions are joined by and, so a transition with none holds at once; Greater and Less leave
  // out the threshold itself.
  for (const Condition& c : t.conditions) {
    const float v = values_[static_cast<size_t>(c.parameter)];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If: ok = v != 0; break;
      case ConditionMode::IfNot: ok = v == 0; break;
      case ConditionMode::Greater: ok = v > c.threshold; break;
      case ConditionMode::Less: ok = v < c.threshold; break;
      case ConditionMode::Equals: ok = v == c.threshold; break;
      case ConditionMode::NotEqual: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::consumeTriggers(const Transition& t) {
  for (const Condition& c : t.conditions)
    if (data_->parameters[static_cast<size_t>(c.parameter)].type == ParameterType::Trigger)
      values_[static_cast<size_t>(c.parameter)] = 0;
}

void Animator::start(LayerState& ls, const Transition& t) {
  consumeTriggers(t);
  ls.blendElapsed = 0;
  // Without a duration the target becomes current at once and next stays empty, which keeps a zero
  // blendDuration out of the divisions.
  if (t.duration <= 0) {
    ls.current = {t.to, 0};
    ls.next = {};
    ls.blendDuration = 0;
    return;
  }
  ls.next = {t.to, 0};
  ls.blendDuration = t.duration;
}

const Transition* Animator::firstReady(const LayerState& ls, const Layer& layer) const {
  // List order is priority, any-state transitions first. One to the current state is passed over,
  // or a condition that stays true would restart it again and again.
  for (const Transition& t : layer.anyState)
    if (t.to != ls.current.state && holds(t)) return &t;
  for (const Transition& t : layer.states[static_cast<size_t>(ls.current.state)].transitions)
    if (!t.hasExitTime && holds(t)) return &t;
  return nullptr;
}

double Animator::stateRate(const Layer& layer, int state) const {
  const State& s = layer.states[static_cast<size_t>(state)];
  const double rate = static_cast<double>(s.speed);
  if (!s.blend) return rate;
  // A blend's rate is in normalized time: at speed 1, clips of 1 s and 2 s at half weight each
  // have a mean length of 1.5 s, so 0.67 of a play passes per second.
  s.blend->weights(values_, weights_);
  return rate / s.blend->length(weights_);
}

float Animator::normalized(const Layer& layer, const Playing& p) const {
  return static_cast<float>(p.time / lengthOf(layer.states[static_cast<size_t>(p.state)]));
}

double Animator::untilExit(const Layer& layer, const Playing& p, const Transition& t) const {
  const State& state = layer.states[static_cast<size_t>(p.state)];
  const double length = lengthOf(state);
  const double rate = stateRate(layer, p.state);
  const double now = p.time / length;
  const double exit = static_cast<double>(t.exitTime);
  double at = exit;  // the normalized time at which it goes
  if (loops(state) && exit < 1) {
    // At 1.5 plays with exit time 0.9, ceil(0.6) = 1 gives 1.9, which in a 2 s clip at rate 1 is
    // 0.8 s away; at 0.5 plays ceil(-0.4) = 0 gives 0.9.
    at = exit + std::ceil(now - exit);  // this loop's crossing, or the next loop's
    // Standing exactly on the crossing counts as having passed it, so the wait is for the next
    // loop.
    if (at <= now) at += 1;
  } else if (now >= exit) {
    return 0;  // past it (a finished clip, or an exit time of a later loop): go now
  }
  // Tested after the case above, so a state at speed 0 can still leave when its exit time is
  // already behind it.
  if (rate <= 0) return -1;
  return (at - now) * length / rate;
}

// ============================================================================ advancing

void Animator::playFor(const Layer& layer, Playing& p, double seconds, float rootWeight) {
  const State& state = layer.states[static_cast<size_t>(p.state)];
  double to = p.time + seconds * stateRate(layer, p.state);
  // A finished clip or blend is held at its end; a state with no motion counts on, so an exit time
  // of 3 comes after 3 s at speed 1.
  if ((state.clip || state.blend) && !loops(state)) to = std::min(to, lengthOf(state));
  if (state.clip) addRootMotion(*state.clip, p.time, to, rootWeight);
  if (state.blend) {
    state.blend->weights(values_, weights_);
    for (size_t i = 0; i < weights_.size(); ++i) {
      // The blend's shared time is stretched to each clip's own seconds: 0.25 to 0.5 is 0.5 s to 1
      // s in a 2 s clip.
      const Clip& clip = *state.blend->motions[i].clip;
      const double length = static_cast<double>(clip.length);
      addRootMotion(clip, p.time * length, to * length, rootWeight * weights_[i]);
    }
  }
  p.time = to;
}

void Animator::addRootMotion(const Clip& clip, double from, double to, float weight) {
  if (weight <= 0 || to <= from) return;
  if (const Curve* c = clip.rootPosition())
    rootDelta_ += (rootPositionAt(clip, *c, to) - rootPositionAt(clip, *c, from)) * weight;
  // Slerp from no turn scales the turn: 90 degrees at weight 0.25 adds 22.5. It goes on the right,
  // as a turn about the axes reached so far.
  if (const Curve* c = clip.rootRotation())
    rootTurn_ = rootTurn_ * slerp(Quat::identity(), rootTurnBetween(clip, *c, from, to), weight);
}

bool Animator::blendFor(const Layer& layer, LayerState& ls, double& remaining, bool root) {
  const double step = std::min(remaining, static_cast<double>(ls.blendDuration - ls.blendElapsed));
  // Weight at the start of the step: 0.05 s into a 0.2 s blend the source gives 0.75 of its root
  // motion and the destination 0.25, whatever the step's length.
  const float w = clamp01(ls.blendElapsed / ls.blendDuration);
  // Root motion of a blend: the two states' motions weighted by the blend.
  playFor(layer, ls.current, step, root ? 1 - w : 0);
  playFor(layer, ls.next, step, root ? w : 0);
  ls.blendElapsed += static_cast<float>(step);
  remaining -= step;
  if (ls.blendElapsed < ls.blendDuration) return false;
  // The destination keeps the time it has played during the blend, so its clip runs on without a
  // jump.
  ls.current = ls.next;
  ls.next = {};
  ls.blendElapsed = ls.blendDuration = 0;
  return remaining > 0;
}

const Transition* Animator::soonestExit(const Layer& layer, const Playing& p, double& within) const {
  const Transition* chosen = nullptr;
  for (const Transition& t : layer.states[static_cast<size_t>(p.state)].transitions) {
    if (!t.hasExitTime || !holds(t)) continue;
    const double until = untilExit(layer, p, t);
    // A crossing right at the step's end is taken, since untilExit would count it as passed next
    // time. After that only a strictly sooner one wins, so a tie goes to the one listed first.
    if (until >= 0 && (chosen ? until < within : until <= within)) {
      chosen = &t;
      within = until;
    }
  }
  return chosen;
}

void Animator::advanceLayer(int index, float seconds) {
  const Layer& layer = data_->layers[static_cast<size_t>(index)];
  LayerState& ls = layers_[static_cast<size_t>(index)];
  const bool root = index == 0 && applyRootMotion;
  double remaining = seconds;
  // Each pass ends the step, ends a blend or starts a transition, so a step can cross several: of
  // 0.1 s, an exit 0.04 s away leaves 0.06 s for what follows. Past the last pass the rest of the
  // step goes unplayed.
  for (int guard = 0; guard < kMaxTransitionsPerAdvance; ++guard) {
    if (ls.next.state >= 0) {
      if (!blendFor(layer, ls, remaining, root)) return;
      continue;
    }
    // Looked at before more time is played, so a transition whose conditions hold beats one
    // waiting for its exit time.
    if (const Transition* t = firstReady(ls, layer)) {
      start(ls, *t);
      continue;
    }
    double until = remaining;
    const Transition* exit = soonestExit(layer, ls.current, until);
    playFor(layer, ls.current, exit ? until : remaining, root ? 1 : 0);
    if (!exit) return;
    remaining -= until;
    start(ls, *exit);
  }
}

void Animator::sampleState(const Layer& layer, const Playing& p, AnimatedPose& out) {
  out.clear(channels_.size());
  const State& state = layer.states[static_cast<size_t>(p.state)];
  if (state.clip) state.clip->sample(p.time, channelsOf(*state.clip), out);
  if (!state.blend) return;
  state.blend->weights(values_, weights_);
  // Weights are counted per channel because the clips may animate different parts; left over ones
  // would skew the mean.
  std::fill(summed_.begin(), summed_.end(), 0.0f);
  for (size_t i = 0; i < weights_.size(); ++i) {
    // A motion at weight 0 would still mark its channels as animated, and two of them would divide
    // 0 by 0 in accumulate.
    if (weights_[i] <= 0) continue;
    const Clip& clip = *state.blend->motions[i].clip;
    motion_.clear(channels_.size());
    clip.sample(p.time * static_cast<double>(clip.length), channelsOf(clip), motion_);
    accumulate(out, summed_, motion_, weights_[i]);
  }
}

void Animator::samplePose(const Layer& layer, const LayerState& ls, AnimatedPose& out) {
  sampleState(layer, ls.current, out);
  if (ls.next.state < 0) return;
  sampleState(layer, ls.next, next_);
  const float w = clamp01(ls.blendElapsed / ls.blendDuration);
  for (size_t c = 0; c < channels_.size(); ++c) {
    // A value just one of the two states animates is taken whole, not faded, as the other has
    // nothing to blend with.
    if (!next_.animated[c]) continue;
    out.values[c] = out.animated[c] ? blend(out.values[c], next_.values[c], w) : next_.values[c];
    out.animated[c] = 1;
  }
}

Object* Animator::target(Channel& channel) {
  if (channel.key.path.empty()) return &object();
  if (channel.target) return channel.target.get();
  Object* base = rig.empty() ? &object() : object().findChild(rig);
  channel.target = base ? base->findChild(channel.key.path) : nullptr;
  return channel.target.get();
}

void Animator::applyPose(const AnimatedPose& pose) {
  for (size_t c = 0; c < channels_.size(); ++c) {
    if (!pose.animated[c]) continue;
    const AnimatedProperty property = channels_[c].key.property;
    if (applyRootMotion && channels_[c].key.path.empty() && property != AnimatedProperty::Scale &&
        property != AnimatedProperty::Active)
      continue;  // the root's placement moves by root motion instead
    Object* o = target(channels_[c]);
    if (!o) continue;
    const PoseValue& value = pose.values[c];
    switch (property) {
      case AnimatedProperty::Position: o->setLocalPosition(value.vector); break;
      case AnimatedProperty::Rotation: o->setLocalRotation(value.rotation); break;
      case AnimatedProperty::Scale: o->setLocalScale(value.vector); break;
      case AnimatedProperty::Active:
        if (o->activeSelf() != value.active) o->setActive(value.active);
        break;
    }
  }
}

void Animator::deliverRootMotion(float seconds) {
  if (!applyRootMotion) return;
  // rootDelta_ is in the object's own frame and turns to world here, before the placement below
  // changes the rotation. `seconds` is the frame's time, not scaled by speed.
  const RootMotion motion{object().rotation() * rootDelta_, rootTurn_, seconds};
  for (const auto& c : object().components())
    if (auto* receiver = dynamic_cast<RootMotionReceiver*>(c.get()); receiver && c->isActiveAndEnabled()) {
      // Only the first active receiver gets the motion, and the object isn't moved as well, or it
      // would move twice.
      receiver->onRootMotion(motion);
      return;
    }
  object().setPositionAndRotation(object().position() + motion.deltaPosition, object().rotation() * motion.deltaRotation);
}

bool Animator::poseStill() const {
  // poseKept_ is false until layeredPose has run, so sampled_ has an entry per layer by the time
  // it is indexed.
  if (!poseKept_) return false;
  for (size_t i = 0; i < layers_.size(); ++i) {
    const LayerState& ls = layers_[i];
    const Sampled& was = sampled_[i];
    if (ls.next.state >= 0 || ls.current.state != was.state || ls.current.time != was.time || ls.weight != was.weight)
      return false;
  }
  return true;
}

const AnimatedPose& Animator::layeredPose() {
  if (poseStill()) return pose_;
  sampled_.resize(layers_.size());
  bool kept = true;
  for (size_t i = 0; i < layers_.size(); ++i) {
    const LayerState& ls = layers_[i];
    sampled_[i] = {ls.current.state, ls.current.time, ls.weight};
    // A blend state also depends on the parameters and a transition on its progress, neither of
    // which sampled_ records, so such a pose is sampled anew next time.
    kept = kept && ls.next.state < 0 && !data_->layers[i].states[static_cast<size_t>(ls.current.state)].blend;
  }
  samplePose(data_->layers[0], layers_[0], pose_);
  for (size_t i = 1; i < layers_.size(); ++i) {
    samplePose(data_->layers[i], layers_[i], upper_);
    for (size_t c = 0; c < channels_.size(); ++c) {
      if (!upper_.animated[c]) continue;
      // Where the layers below don't animate a value, blend from where the object is now.
      PoseValue below;
      if (pose_.animated[c]) {
        below = pose_.values[c];
      } else {
        kept = false;  // the object may be elsewhere (or there) next time
        if (const Object* o = target(channels_[c]))
          below = {channels_[c].key.property == AnimatedProperty::Scale ? o->localScale() : o->localPosition(),
                   o->localRotation(), o->activeSelf()};
      }
      // Below 0 and above 4 at weight 0.25 give 1. The result is marked animated, so a further
      // layer blends onto it and not onto the object.
      pose_.values[c] = blend(below, upper_.values[c], layers_[i].weight);
      pose_.animated[c] = 1;
    }
  }
  poseKept_ = kept;
  return pose_;
}

void Animator::advance(float seconds) {
  if (!open()) return;
  rootDelta_ = {};
  rootTurn_ = Quat::identity();
  const float step = seconds * std::max(speed, 0.0f);
  // Lowest layer first: a trigger it uses is already reset when the layers above look at it.
  for (int i = 0; i < static_cast<int>(layers_.size()); ++i) advanceLayer(i, step);
  applyPose(layeredPose());
  deliverRootMotion(seconds);
}

}  // namespace ravo
