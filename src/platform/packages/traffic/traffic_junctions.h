// Traffic junctions: the places where two lanes come so close that cars on them would touch
// (crossings, merges, lanes closer than a car's width), found once from the lanes' shapes, and
// grouped per lane into junctions that a car enters and leaves as a whole.
// Units: metres along each lane.
#pragma once

#include <vector>

#include "platform/packages/traffic/traffic_lane.h"

namespace ravo {

// One place where `lane` comes within the clearance of `other`.
struct LaneConflict {
  size_t other = 0;     // index of the other lane
  float at = 0;         // m along this lane
  float reach = 0;      // m before and after `at` a car on this lane is in the other's way
  float otherAt = 0;    // m along the other lane
  float otherReach = 0;
};

// Consecutive conflicts on one lane close enough to be driven through in one go.
struct Junction {
  float entry = 0, exit = 0;             // m along the lane
  std::vector<LaneConflict> conflicts;   // sorted by `at`
};

// Where a car on one lane may go on along another: at a conflict with a lane that heads at most
// `maxTurn` degrees away there and runs on for at least `minRun` metres.
// An exit at the end of a lane leads onto a lane passing within `endReach` of its last point
// (a lane going on from there, or a street it ends on).
struct LaneExit {
  float at = 0;        // m along this lane
  size_t to = 0;       // the other lane
  float toAt = 0;      // m along it
  bool atEnd = false;  // the lane ends here
};

// Per lane, its junctions in driving order. Lanes closer than `clearance` (m, centre line to
// centre line) conflict; conflicts less than `joinWithin` apart form one junction.
std::vector<std::vector<Junction>> findJunctions(const std::vector<TrafficLane>& lanes, float clearance, float joinWithin);
// Per lane, its exits in driving order, from the junctions found above and its end.
std::vector<std::vector<LaneExit>> findExits(const std::vector<TrafficLane>& lanes, const std::vector<std::vector<Junction>>& junctions,
                                             float maxTurn, float minRun, float endReach);

}  // namespace ravo
