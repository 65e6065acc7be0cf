// AirplanePath: flies an aircraft object along a chain of cubic Bezier segments through the node
// objects in `nodes`, at `speed` metres per second along the curve, turned along its direction of
// flight and banked into turns.
//
// Segments: a `Once` path of N nodes has N - 1 segments (node i to node i + 1), a `Looping` path N
// (the last closes back to node 0). A segment's control points are the start node's position, its
// outgoing control point, the end node's incoming control point and the end node's position; the
// nodes' control points come from SetControlPoints(), which derives them from the node positions.
//
// Life cycle: before its first frame the path computes the control points and, with
// `playAtStart`, starts at node 0. Every frame while `Playing` it moves the Bezier parameter
// `time` by the distance speed x dt, crossing as many segments as that distance covers; a `Once`
// path stops in the frame its last segment ends (the aircraft stays where the previous frame put
// it). A stop raises `PathOver` with the aircraft's last velocity and bank angle, so a behaviour
// on the same object (path_free_fall.h) can take the aircraft over.
//
// Refusals and faults are log lines, never exceptions: a start that cannot be flown leaves the
// path idle, and a segment whose two nodes stand in one place, or whose derivative or velocity
// comes out zero (speed 0) or not finite, logs the degenerate-path error and disables this
// component, so no NaN ever reaches the aircraft's transform.
//
// Units: metres, seconds, degrees. Bank angles: a path bending to the right banks negative, which
// rolls the aircraft's right wing down (a positive turn about its forward axis lifts the right wing).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class AirplaneNode;
class AirplanePath;

// What a stopping path tells its listeners.
struct PathOverEventArgs {
  PathOverEventArgs(Vec3 velocity, float offsetRollAngle, bool deactivated)
      : Velocity(velocity), OffsetRollAngle(offsetRollAngle), Deactivated(deactivated) {}
  Vec3 Velocity;          // m/s, the aircraft's velocity when the path stopped
  float OffsetRollAngle;  // degrees, its bank angle then (turn bank + RollOffset)
  bool Deactivated;       // the stop hid the aircraft
};

// The PathOver event: any number of listeners, called at once, in the order they were added.
class PathOverEvent {
 public:
  using Listener = std::function<void(AirplanePath& sender, const PathOverEventArgs& e)>;
  int add(Listener listener);          // returns an id for remove()
  void remove(int id);                 // unknown ids are ignored
  bool hasListeners() const { return !listeners_.empty(); }
  void raise(AirplanePath& sender, const PathOverEventArgs& e) const;  // a listener may add or remove

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int lastId_ = 0;
};

class AirplanePath : public Component {
 public:
  enum class PathLoopingType : int32_t {
    Once = 0,     // from the start node to the last node, then stop
    Looping = 1,  // closed: after the last node comes the first, without end
  };
  // Scene-editor drawing colours.
  struct GizmoColors {
    Color pathColor{1, 0, 0, 1};
    Color nodeTangentsColor{0, 1, 0, 1};
    static void describe(TypeBuilder<GizmoColors>& t);
  };
  struct AdvancedSettings {
    bool useLegacyPathAlgorithm = false;  // the older node-tangent rule (CalculateTangent)
    static void describe(TypeBuilder<AdvancedSettings>& t);
  };

  PathLoopingType loopingType = PathLoopingType::Looping;
  bool playAtStart = true;            // start from node 0 before the first frame
  bool deactivatePlaneOnStop = true;  // hide the aircraft when the path ends or StopPath() is called
  bool destroyOnDeactivate = false;   // destroy this object whenever a stop hides the aircraft
  bool useWorldSpaceMovement = false; // follow nodes moving in flight; add this object's own motion
  bool showGizmos = true;             // draw the path in the scene editor
  GizmoColors gizmoColors;
  float speed = 100;                  // m/s along the curve
  float rollIntensity = 2.5f;         // gain from the turn measure to the bank angle
  Ref<Object> plane;                  // the aircraft moved along the path
  std::vector<Ref<AirplaneNode>> nodes;  // in flight order
  AdvancedSettings advancedSettings;
  static constexpr float rollSmoothing = 5;  // per second: how fast the turn measure is smoothed
  float time = 0;                     // Bezier parameter on the current segment, 0..1
  static constexpr int gizmoSplinePrecision = 20;  // straight pieces per segment in the editor
  Ref<Object> nodeParent;             // parent of the node objects
  Ref<Object> lastCreatedNode;        // the node object CreateNode() made last

  bool Playing = false;               // the aircraft is flying
  int32_t Index = 0;                  // the node at which the current segment starts
  float RollOffset = 0;               // degrees added to the turn bank (the barrel roll drives it)
  Vec3 Velocity() const { return velocity_; }         // m/s, set only by the path
  float TurnRollAngle() const { return turnRollAngle_; }  // degrees, the bank from turning

  PathOverEvent PathOver;

  // ---------------------------------------------------------------- operations
  void StartPath(int firstNodeIndex);  // check, place the aircraft at that node, start flying
  void StartPath() { StartPath(0); }
  void StopPath(bool deactivatePlane); // stop, optionally hide the aircraft, raise PathOver
  void StopPath() { StopPath(deactivatePlaneOnStop); }
  void SetControlPoints();             // every node's control points from the node positions
  void FixNullErrors();                // drop empty entries of `nodes`, rename the rest
  void OnDestroyedNode(AirplaneNode* destroyedNode);  // drop a node being destroyed, rename the rest
  void CreateNode();                   // a new node object at the end of the path
  std::vector<Object*> GetAllObjects() const;  // every node's object, then this path's own object
  bool IsFirst(const AirplaneNode* node) const;  // first entry of `nodes`, on a Once path
  bool IsLast(const AirplaneNode* node) const;   // last entry of `nodes`, on a Once path

  // ---------------------------------------------------------------- the maths
  // B(t), B'(t) and B''(t) of the cubic Bezier curve with control points p0..p3.
  static Vec3 CalculateBezierPoint(float t, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3);
  static Vec3 CalculateBezierDerivative(float t, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3);
  static Vec3 CalculateBezierSecondDerivative(float t, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3);
  // A node's tangent from its neighbours' positions and its own.
  Vec3 CalculateTangent(Vec3 previous, Vec3 next, Vec3 current) const;
  // Smooths the turn measure over this frame, sets TurnRollAngle and returns it plus RollOffset
  // (degrees).
  float CalculateRollAngle(float rollFactor);

  static void describe(TypeBuilder<AirplanePath>& t);

 protected:
  void onFirstFrame() override;
  void onFrame() override;

 private:
  bool CheckForProblems(int firstNodeIndex);  // true: the start is refused (logged)
  void LogNanError();                         // reports a degenerate path and disables it
  void SetPathParent();                       // finds or makes the node parent "Path"
  void setSegment(int startNode);             // p0..p3 for the segment starting there
  bool segmentEndsMeet() const;               // the segment's two nodes stand in one place
  int nodeCount() const { return static_cast<int>(nodes.size()); }
  bool flyStep(float dt, Vec3& derivative, float& rate);  // steps 1 to 4; false: nothing more this frame
  void renameNodes();
  void claimNodes();                          // nodes without a path get this one

  float smoothRoll_ = 0;
  Vec3 p0_, p1_, p2_, p3_;
  Vec3 lastSystemPosition_;
  Vec3 lastSystemVelocity_;
  Vec3 velocity_;
  float turnRollAngle_ = 0;
};

}  // namespace ravo
