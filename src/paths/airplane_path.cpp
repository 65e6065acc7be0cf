/*
 * Flies an aircraft along joined cubic Bezier curves by advancing a curve parameter each frame.
 * SetControlPoints() stores tangent offsets in the nodes, setSegment() copies one segment into
 * p0_..p3_, and flyStep() moves `time` over that copy, fetching the next segment when one ends.
 * onFrame() then turns the result into velocity, bank and transform. The offsets must be computed
 * before StartPath(), and again after nodes are moved relative to each other, since starting a
 * path does not refresh them.
 */
#include "paths/airplane_path.h"

#include <algorithm>
#include <cmath>

#include "paths/airplane_node.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ravo {

namespace {

// Stands in for 1 / dt, so a frame without elapsed time divides by nothing and sees almost no
// motion of the path object.
constexpr float kWorldSpaceZeroStep = 2.9387359e-39f;  // 2^-128: the rate used when dt is 0
constexpr float kTurnMeasureScale = 0.001f;
constexpr float kStillVelocitySquared = 1e-10f;        // (m/s)^2: below this the aircraft stands
constexpr float kSameNodePlaceSquared = 1e-10f;        // m^2: nodes closer than this stand in one place
// A frame crosses at most this many segments; the rest of an absurd step (speed set to
// millions) is dropped rather than looping for ever.
constexpr int kMaxSegmentsPerFrame = 4096;

Vec3 turnedAboutVertical(Vec3 v, float degrees) {
  return degrees == 0 ? v : Quat::fromAxisAngle(Vec3::up(), degrees).rotate(v);
}

}  // namespace

// ============================================================================ PathOver

int PathOverEvent::add(Listener listener) {
  listeners_.emplace_back(++lastId_, std::move(listener));
  return lastId_;
}

void PathOverEvent::remove(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void PathOverEvent::raise(AirplanePath& sender, const PathOverEventArgs& e) const {
  const auto listeners = listeners_;  // a listener may add or remove listeners
  for (const auto& [id, listener] : listeners) listener(sender, e);
}

// ============================================================================ registration

void AirplanePath::GizmoColors::describe(TypeBuilder<GizmoColors>& t) {
  t.field("pathColor", &GizmoColors::pathColor);
  t.field("nodeTangentsColor", &GizmoColors::nodeTangentsColor);
}

void AirplanePath::AdvancedSettings::describe(TypeBuilder<AdvancedSettings>& t) {
  t.field("useLegacyPathAlgorithm", &AdvancedSettings::useLegacyPathAlgorithm);
}

void AirplanePath::describe(TypeBuilder<AirplanePath>& t) {
  t.field("loopingType", &AirplanePath::loopingType);
  t.field("playAtStart", &AirplanePath::playAtStart);
  t.field("deactivatePlaneOnStop", &AirplanePath::deactivatePlaneOnStop);
  t.field("destroyOnDeactivate", &AirplanePath::destroyOnDeactivate);
  t.field("useWorldSpaceMovement", &AirplanePath::useWorldSpaceMovement);
  t.field("showGizmos", &AirplanePath::showGizmos);
  t.field("gizmoColors", &AirplanePath::gizmoColors);
  t.field("speed", &AirplanePath::speed, "m/s");
  t.field("rollIntensity", &AirplanePath::rollIntensity);
  t.field("plane", &AirplanePath::plane);
  t.field("nodes", &AirplanePath::nodes);
  t.field("advancedSettings", &AirplanePath::advancedSettings);
  t.field("time", &AirplanePath::time);
  t.field("nodeParent", &AirplanePath::nodeParent);
  t.field("lastCreatedNode", &AirplanePath::lastCreatedNode);
  t.field("Playing", &AirplanePath::Playing);
  t.field("Index", &AirplanePath::Index);
  t.field("RollOffset", &AirplanePath::RollOffset, "deg");
  t.operation("StartPath", static_cast<void (AirplanePath::*)()>(&AirplanePath::StartPath));
  t.operation("StopPath", static_cast<void (AirplanePath::*)()>(&AirplanePath::StopPath));
  t.operation("SetControlPoints", &AirplanePath::SetControlPoints);
  t.operation("FixNullErrors", &AirplanePath::FixNullErrors);
  t.operation("CreateNode", &AirplanePath::CreateNode);
}

// ============================================================================ the maths

Vec3 AirplanePath::CalculateBezierPoint(float t, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
  const float u = 1 - t;
  return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// The weights are the usual 3u², 6ut and 3t² terms gathered per control point. At t = 0 this
// leaves 3 (p1 - p0), so a start node with a zero outgoing offset would give a rate of 0.
Vec3 AirplanePath::CalculateBezierDerivative(float t, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
  const float u = 1 - t;
  return p0 * (-3 * u * u) + p1 * (9 * t * t - 12 * t + 3) + p2 * (3 * t * (2 - 3 * t)) + p3 * (3 * t * t);
}

Vec3 AirplanePath::CalculateBezierSecondDerivative(float t, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
  return p0 * (6 * (1 - t)) + p1 * (18 * t - 12) + p2 * (6 - 18 * t) + p3 * (6 * t);
}

// Blends half the chord between the neighbours with the node's offset from the chord's middle,
// turned a quarter about the vertical. Neighbours (0,0,0) and (0,0,10) with the node at (2,0,5)
// give along (0,0,5), across (0,0,2) and the tangent (0,0,3.5). Height comes from the chord alone.
Vec3 AirplanePath::CalculateTangent(Vec3 previous, Vec3 next, Vec3 current) const {
  const Vec3 along = (next - previous) * 0.5f;
  const Vec3 off = current - (next + previous) * 0.5f;  // how far the node stands off the chord
  Vec3 across = advancedSettings.useLegacyPathAlgorithm ? Vec3(-off.y, 0, off.x) : Vec3(-off.z, 0, off.x);
  // The quarter turn can point against the direction of travel; flipping it keeps the tangent from
  // being pulled backwards.
  if (dot(along, across) < 0) across = -across;
  return {0.5f * across.x + 0.5f * along.x, along.y, 0.5f * across.z + 0.5f * along.z};
}

float AirplanePath::CalculateRollAngle(float rollFactor) {
  smoothRoll_ = lerp(smoothRoll_, rollFactor, rollSmoothing * world().clock().deltaTime);
  // atan2(1, x) in degrees less 90 equals -atan(x), so the bank stays between -90 and 90 whatever
  // the gain. A product of 1 gives 45 - 90 = -45 degrees.
  turnRollAngle_ = std::atan2(1.0f, smoothRoll_ * rollIntensity) * kRadToDeg - 90;
  // RollOffset is left out of the stored angle, so TurnRollAngle() reports the turn bank alone
  // even during a barrel roll.
  return turnRollAngle_ + RollOffset;
}

// ============================================================================ control points

void AirplanePath::SetControlPoints() {
  // The code below dereferences every entry, so empty ones have to go before the nodes are
  // counted.
  if (std::any_of(nodes.begin(), nodes.end(), [](const Ref<AirplaneNode>& n) { return !n; })) FixNullErrors();
  const int n = nodeCount();
  if (n < 2) return;
  // Gives node k two opposite offsets of equal length, so the curve passes through it without a
  // kink. Only positions are read, so the order in which nodes are handled does not matter here.
  const auto fromNeighbours = [this](int k, int previous, int next) {
    AirplaneNode& node = *nodes[k];
    const Vec3 tangent = turnedAboutVertical(
        CalculateTangent(nodes[previous]->Position(), nodes[next]->Position(), node.Position()), node.tangentAngleOffset);
    node.controlPoints = {tangent * -node.tangentStrength, tangent * node.tangentStrength};
  };
  if (loopingType == PathLoopingType::Looping) {
    // Neighbours wrap round the ends: with 4 nodes, node 0 lies between 3 and 1, and node 3
    // between 2 and 0.
    for (int k = 0; k < n; ++k) fromNeighbours(k, k == 0 ? n - 1 : k - 1, k == n - 1 ? 0 : k + 1);
    return;
  }
  AirplaneNode& first = *nodes[0];
  AirplaneNode& last = *nodes[n - 1];
  // Both inner control points land on the midpoint, which makes the segment a straight line.
  // Tangent strength and angle offset have no effect in this case.
  if (n == 2) {
    first.controlPoints = {Vec3::zero(), (last.Position() - first.Position()) * 0.5f};
    last.controlPoints = {(first.Position() - last.Position()) * 0.5f, Vec3::zero()};
    return;
  }
  // Inner nodes come first because the end nodes below read the control points computed here.
  for (int k = 1; k < n - 1; ++k) fromNeighbours(k, k - 1, k + 1);
  // The open ends aim at their neighbour's control point and start and end with a zero tangent.
  const Vec3 out = turnedAboutVertical(((*nodes[1])[0] - first.Position()) * 0.5f, first.tangentAngleOffset);
  first.controlPoints = {Vec3::zero(), out * first.tangentStrength};
  // This offset already points back from the last node towards its neighbour, so unlike the
  // incoming offsets of inner nodes it is not negated.
  const Vec3 in = turnedAboutVertical(((*nodes[n - 2])[1] - last.Position()) * 0.5f, last.tangentAngleOffset);
  last.controlPoints = {in * last.tangentStrength, Vec3::zero()};
}

// ============================================================================ start and stop

bool AirplanePath::CheckForProblems(int firstNodeIndex) {
  // The first matching case is logged and refuses the start, including those logged as
  // information. With 4 nodes, start node 3 is refused on a Once path, where no segment begins
  // there, but allowed on a Looping one; 4 is refused on both.
  const int n = nodeCount();
  const bool once = loopingType == PathLoopingType::Once;
  if (n <= 1) logError("Not enough nodes created");
  else if (firstNodeIndex < 0) logError("Chosen starting node " + std::to_string(firstNodeIndex) + " is below 0, no such node");
  else if (firstNodeIndex + 1 == n && once) logInfo("Chosen starting node too high for Once looping type, plane starting at the end of path");
  else if (firstNodeIndex + 1 > n) logError("Chosen starting node too high, node inexistant");
  else if (n <= 2 && !once) logInfo("Too few nodes for Looping mode, which needs at least 3 nodes. Change looping type or add nodes");
  else if (!plane) logInfo("No aircraft object set");
  else return false;
  return true;
}

void AirplanePath::StartPath(int firstNodeIndex) {
  if (std::any_of(nodes.begin(), nodes.end(), [](const Ref<AirplaneNode>& n) { return !n; })) FixNullErrors();
  if (CheckForProblems(firstNodeIndex)) return;
  // The checks above guarantee a valid index and an aircraft, so both can be dereferenced from
  // here on.
  plane->setPosition(nodes[firstNodeIndex]->Position());
  plane->setActive(true);
  time = 0;
  Index = firstNodeIndex;
  setSegment(Index);
  Playing = true;
}

void AirplanePath::StopPath(bool deactivatePlane) {
  // Cleared before the event is raised, so a listener that restarts the path is not overruled
  // afterwards.
  Playing = false;
  if (deactivatePlane && plane) plane->setActive(false);
  // When a Once path ends in flight, velocity_ still holds the previous frame's value, which
  // matches where the aircraft was left.
  if (PathOver.hasListeners()) PathOver.raise(*this, PathOverEventArgs(velocity_, turnRollAngle_ + RollOffset, deactivatePlane));
  // Destruction is requested last because the listeners receive this path by reference.
  if (deactivatePlane && destroyOnDeactivate) world().destroy(&object());
}

// Takes a snapshot: nodes that move later affect the flight only when this runs again. The last
// node connects back to node 0, which only Looping paths use.
void AirplanePath::setSegment(int startNode) {
  const int n = nodeCount();
  const int endNode = startNode >= n - 1 ? 0 : startNode + 1;
  const AirplaneNode& from = *nodes[startNode];
  const AirplaneNode& to = *nodes[endNode];
  p0_ = from.Position();
  p1_ = from[1];
  p2_ = to[0];
  p3_ = to.Position();
}

// ============================================================================ flight

void AirplanePath::onFirstFrame() {
  // Nodes need their path set to be able to report their destruction; one that already has a path
  // keeps it.
  claimNodes();
  SetControlPoints();
  if (playAtStart) StartPath(0);
}

void AirplanePath::claimNodes() {
  for (const Ref<AirplaneNode>& node : nodes)
    if (node && !node->path) node->path = this;
}

void AirplanePath::onFrame() {
  if (!Playing) return;
  // Nodes taken away in flight (their objects destroyed) leave too few to fly between.
  if (nodeCount() < 2 || Index < 0 || Index >= nodeCount()) {
    logError("Not enough nodes created");
    StopPath(deactivatePlaneOnStop);
    return;
  }
  const float dt = world().clock().deltaTime;
  Vec3 derivative;
  float rate = 0;
  if (!flyStep(dt, derivative, rate)) return;

  // Scales the derivative to the length of `speed`: a rate of 50 at 100 m/s doubles it. flyStep()
  // returns true only with a nonzero rate.
  velocity_ = derivative * (speed / rate);
  const Vec3 position = CalculateBezierPoint(time, p0_, p1_, p2_, p3_);
  Vec3 systemAcceleration;
  if (useWorldSpaceMovement) {
    const float k = dt == 0 ? kWorldSpaceZeroStep : 1 / dt;
    const Vec3 systemPosition = object().position();
    const Vec3 systemVelocity = (systemPosition - lastSystemPosition_) * k;
    velocity_ += systemVelocity;
    lastSystemPosition_ = systemPosition;
    systemAcceleration = (systemVelocity - lastSystemVelocity_) * k;
    lastSystemVelocity_ = systemVelocity;
  }
  // A velocity near zero gives no direction to face, so the aircraft gets at most its new position
  // and keeps its rotation.
  if (velocity_.lengthSquared() < kStillVelocitySquared || !velocity_.isFinite() || !position.isFinite()) {
    if (Object* p = plane.get(); p && position.isFinite()) p->setPosition(position);
    LogNanError();
    return;
  }
  // Flight along +z (0,0,1) gives the side (1,0,0). A bend towards it makes the turn measure
  // positive and so drives the bank negative.
  const Vec3 side = Vec3(velocity_.z, 0, -velocity_.x).normalized();  // right of the direction of flight
  const Vec3 bend = (systemAcceleration + CalculateBezierSecondDerivative(time, p0_, p1_, p2_, p3_)) * (speed / rate);
  const float bank = CalculateRollAngle(kTurnMeasureScale * dot(bend, side));
  if (Object* p = plane.get())
    p->setPositionAndRotation(position, Quat::lookRotation(velocity_) * Quat::fromAxisAngle(Vec3::forward(), bank));
}

// Advances `time` by speed x dt along the curve, crossing segment ends. On return `derivative` is
// B' where the rate was last taken and `rate` its length; false when the frame ends here (the
// path stopped or reported itself degenerate).
bool AirplanePath::flyStep(float dt, Vec3& derivative, float& rate) {
  derivative = CalculateBezierDerivative(time, p0_, p1_, p2_, p3_);
  rate = derivative.length();
  if (rate == 0 || !std::isfinite(rate) || segmentEndsMeet()) {
    LogNanError();
    return false;
  }
  // The rate is metres per unit of `time`: at 100 m/s, a rate of 200 and dt 0.02, `time` grows by
  // 0.01, which is about 2 m.
  time += speed / rate * dt;
  if (!std::isfinite(time)) {
    LogNanError();
    return false;
  }
  // Reads the nodes again so that the curve follows them while they move; when a segment ends, the
  // loop below does this itself.
  if (useWorldSpaceMovement && time < 1) {
    setSegment(Index);
    return true;
  }
  for (int crossed = 0; time >= 1; ++crossed) {
    const int n = nodeCount();
    if (loopingType == PathLoopingType::Once) {
      // The last node starts no segment on a Once path, so reaching it ends the flight.
      if (++Index >= n - 1) {
        StopPath(deactivatePlaneOnStop);
        return false;
      }
    } else {
      Index = Index >= n - 1 ? 0 : Index + 1;
    }
    setSegment(Index);
    // The overshoot is carried on as metres, since the next segment has its own rate. At time 1.05
    // and rate 200 it is 10 m; a new rate of 100 turns that into time 0.1.
    const float distance = crossed < kMaxSegmentsPerFrame ? rate * (time - 1) : 0;
    derivative = CalculateBezierDerivative(0, p0_, p1_, p2_, p3_);
    rate = derivative.length();
    if (rate == 0 || segmentEndsMeet()) {
      LogNanError();
      return false;
    }
    time = distance / rate;
  }
  return true;
}

// Two consecutive nodes in one place: the segment either has no rate at all or is a knot of the
// tangents alone, and either way no route between them.
bool AirplanePath::segmentEndsMeet() const { return (p3_ - p0_).lengthSquared() < kSameNodePlaceSquared; }

void AirplanePath::LogNanError() {
  logError(object().name() + " (" + type().name + ") disabled: Subsequent Airplane Nodes may be at the same position, which "
           "causes unexpected errors. Try moving nodes a little.");
  // Playing keeps its value and PathOver is not raised, so listeners hear nothing of this kind of
  // halt.
  setEnabled(false);
}

// ============================================================================ node list

void AirplanePath::renameNodes() {
  // Every entry must be non-empty here, so callers erase the empty ones first. Numbering starts at
  // 1: nodes[0] becomes "Node 1".
  for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->object().setName("Node " + std::to_string(i + 1));
}

void AirplanePath::FixNullErrors() {
  const size_t before = nodes.size();
  std::erase_if(nodes, [](const Ref<AirplaneNode>& n) { return !n; });
  renameNodes();
  if (nodes.size() != before) logInfo("Null References in Nodes array cleared");
}

void AirplanePath::OnDestroyedNode(AirplaneNode* destroyedNode) {
  // Empty entries go along with the destroyed node because renameNodes() dereferences whatever is
  // left.
  std::erase_if(nodes, [destroyedNode](const Ref<AirplaneNode>& n) { return !n || n.get() == destroyedNode; });
  renameNodes();
}

void AirplanePath::SetPathParent() {
  // An assigned parent wins, then an existing child called "Path"; a new object is made only when
  // both are absent.
  if (!nodeParent) nodeParent = object().findChild("Path");
  if (nodeParent) return;
  Object* parent = world().createObject("Path", &object());
  parent->setLocalPosition(Vec3::zero());
  parent->setLocalRotation(Quat::identity());
  nodeParent = parent;
}

void AirplanePath::CreateNode() {
  SetPathParent();
  Object* node = world().createObject("Node " + std::to_string(nodes.size() + 1), nodeParent.get());
  // Placement follows the node created last, one metre further along the parent's z axis, even if
  // the list has since been reordered. Control points are not computed here, so SetControlPoints()
  // has to follow.
  if (const Object* last = lastCreatedNode.get()) {
    node->setLocalPosition(last->localPosition() + Vec3(0, 0, 1));
    node->setLocalRotation(last->localRotation());
  } else {
    node->setLocalPosition(Vec3::zero());
    node->setLocalRotation(Quat::identity());
  }
  lastCreatedNode = node;
  auto* added = node->addComponent<AirplaneNode>();
  added->path = this;
  nodes.emplace_back(added);
}

std::vector<Object*> AirplanePath::GetAllObjects() const {
  std::vector<Object*> out;
  for (const Ref<AirplaneNode>& n : nodes)
    if (n) out.push_back(&n->object());
  out.push_back(&object());
  return out;
}

bool AirplanePath::IsFirst(const AirplaneNode* node) const {
  // A Looping path is closed and has no ends, so both this and IsLast() answer false for it.
  return loopingType == PathLoopingType::Once && !nodes.empty() && nodes.front().get() == node;
}

bool AirplanePath::IsLast(const AirplaneNode* node) const {
  return loopingType == PathLoopingType::Once && !nodes.empty() && nodes.back().get() == node;
}

}  // namespace ravo
